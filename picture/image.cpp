/*
 * Keeps a picture's pixels in a reference-counted block that copies share, and reads, fills and
 * converts them in several formats. Code that changes pixels asks the non-const bits() or
 * scanLine() for them, which calls detach() first, so that other holders of the block keep what
 * they had; the const accessors leave the sharing alone. Conversion fetches a line into plain
 * colours, Rgb or, where either side has 16 bits a channel, Rgba64, and stores it again in the
 * target format. Each block records how its memory was obtained, because its destructor has to
 * give it back the same way.
 */
#include "image.h"

#include "errors/errors.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace picture {

namespace {

// Where the system offers pages of 2 MiB, a picture of a few megabytes
// costs a few page faults to write over instead of thousands.
constexpr std::size_t largePage = std::size_t(2) << 20;

// Words the constructor's OutOfMemory errors: 8000 x 6000 in RGBA64 gives "for a picture of 8000 x
// 6000 pixels at 16 bits a channel".
std::string madeFor(int width, int height, Format format)
{
    std::string made = "for a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (bitsPerPixel(format) == 64)
        made += " at 16 bits a channel";
    return made;
}

// Picks the route through Rgba64; going through Rgb would cut such channels to 8 bits.
bool isWide(Format format) { return format == Format::RGBX64 || format == Format::RGBA64; }

const Rgb* rgbLine(const Image& image, int y) { return reinterpret_cast<const Rgb*>(image.constScanLine(y)); }
const Rgba64* wideLine(const Image& image, int y) { return reinterpret_cast<const Rgba64*>(image.constScanLine(y)); }

// A line of any format but the 64-bit ones as ARGB32 colours.
void fetchRgb(const Image& image, int y, Rgb* out)
{
    const std::uint8_t* line = image.constScanLine(y);
    const int width = image.width();
    switch (image.format()) {
    case Format::Indexed8: {
        // The table may be shorter than the indices in use: one past its end reads as 0,
        // transparent black, just as in pixel().
        const std::vector<Rgb>& table = image.colourTable();
        for (int x = 0; x < width; ++x)
            out[x] = line[x] < table.size() ? table[line[x]] : 0;
        break;
    }
    // The stored alpha cannot be relied on, since reinterpretAsFormat() can make RGB32 of ARGB32
    // without touching a pixel, so it is set on reading.
    case Format::RGB32:
        for (int x = 0; x < width; ++x)
            out[x] = rgbLine(image, y)[x] | 0xff000000u;
        break;
    case Format::ARGB32:
        std::memcpy(out, line, std::size_t(width) * sizeof(Rgb));
        break;
    case Format::RGB888:
        for (int x = 0; x < width; ++x, line += 3)
            out[x] = rgb(line[0], line[1], line[2]);
        break;
    case Format::RGBA8888:
        for (int x = 0; x < width; ++x, line += 4)
            out[x] = rgba(line[0], line[1], line[2], line[3]);
        break;
    case Format::RGBX64:
    case Format::RGBA64:
        for (int x = 0; x < width; ++x)
            out[x] = image.pixel(x, y);
        break;
    case Format::Invalid:
        break;
    }
}

// Gives a line as Rgba64 colours. Formats of 8 bits a channel pass through `narrow`, scratch space
// the caller keeps between lines so that it is not allocated for each one.
void fetchWide(const Image& image, int y, Rgba64* out, std::vector<Rgb>& narrow)
{
    const int width = image.width();
    if (image.format() == Format::RGBA64) {
        std::memcpy(out, wideLine(image, y), std::size_t(width) * sizeof(Rgba64));
    } else if (image.format() == Format::RGBX64) {
        for (int x = 0; x < width; ++x) {
            out[x] = wideLine(image, y)[x];
            out[x].a = 0xffffu;
        }
    } else {
        narrow.resize(std::size_t(width));
        fetchRgb(image, y, narrow.data());
        for (int x = 0; x < width; ++x)
            out[x] = Rgba64::fromArgb32(narrow[std::size_t(x)]);
    }
}

// ARGB32 colours into a line of a format of 8 bits a channel.
void storeRgb(std::uint8_t* line, Format format, const Rgb* in, int width)
{
    // Writes `width` pixels and nothing after them, so the padding at a line's end stays as it
    // was, and setPixel() can pass the place of one pixel with a width of 1.
    switch (format) {
    case Format::RGB32:
        for (int x = 0; x < width; ++x)
            reinterpret_cast<Rgb*>(line)[x] = in[x] | 0xff000000u;
        break;
    case Format::ARGB32:
        std::memcpy(line, in, std::size_t(width) * sizeof(Rgb));
        break;
    case Format::RGB888:
        for (int x = 0; x < width; ++x) {
            *line++ = std::uint8_t(red(in[x]));
            *line++ = std::uint8_t(green(in[x]));
            *line++ = std::uint8_t(blue(in[x]));
        }
        break;
    case Format::RGBA8888:
        for (int x = 0; x < width; ++x) {
            *line++ = std::uint8_t(red(in[x]));
            *line++ = std::uint8_t(green(in[x]));
            *line++ = std::uint8_t(blue(in[x]));
            *line++ = std::uint8_t(alpha(in[x]));
        }
        break;
    // Indexed8 cannot be stored from colours: fill() and setPixel() write its index themselves,
    // and convertToFormat() refuses it as a target.
    default:
        break;
    }
}

// The counterpart of fetchWide(): `narrow` is needed only where the target has 8 bits a channel,
// and holds the reduced colours on their way to storeRgb().
void storeWide(std::uint8_t* line, Format format, const Rgba64* in, int width, std::vector<Rgb>& narrow)
{
    if (format == Format::RGBA64) {
        std::memcpy(line, in, std::size_t(width) * sizeof(Rgba64));
    } else if (format == Format::RGBX64) {
        Rgba64* out = reinterpret_cast<Rgba64*>(line);
        for (int x = 0; x < width; ++x) {
            out[x] = in[x];
            out[x].a = 0xffffu;
        }
    } else {
        narrow.resize(std::size_t(width));
        for (int x = 0; x < width; ++x)
            narrow[std::size_t(x)] = in[x].toArgb32();
        storeRgb(line, format, narrow.data(), width);
    }
}

} // namespace

// Every format but Invalid takes whole bytes, which setPixel() relies on when it divides the depth
// by 8.
int bitsPerPixel(Format format)
{
    switch (format) {
    case Format::Indexed8:
        return 8;
    case Format::RGB888:
        return 24;
    case Format::RGB32:
    case Format::ARGB32:
    case Format::RGBA8888:
        return 32;
    case Format::RGBX64:
    case Format::RGBA64:
        return 64;
    case Format::Invalid:
        break;
    }
    return 0;
}

bool formatHasAlpha(Format format)
{
    return format == Format::ARGB32 || format == Format::RGBA8888 || format == Format::RGBA64;
}

// Rounds up to whole 32-bit words: 3 pixels of RGB888 are 72 bits, (72 + 31) / 32 = 3 words, so 12
// bytes, of which 9 hold pixels. The width is widened before the multiplication, so the product is
// not confined to int.
std::ptrdiff_t bytesPerLineOf(int width, Format format)
{
    return (std::ptrdiff_t(width) * bitsPerPixel(format) + 31) / 32 * 4;
}

// Runs when the last image holding the block lets go. Borrowed pixels, from over(), are left to
// the caller; mapped ones need munmap() with the rounded length kept in `bytes`, and the rest came
// from the C allocator.
Image::Pixels::~Pixels()
{
    if (!owned)
        return;
#if defined(__linux__)
    if (mapped) {
        munmap(data, bytes);
        return;
    }
#endif
    std::free(data);
}

Image Image::over(std::uint8_t* bits, Size size, std::ptrdiff_t bytesPerLine, Format format)
{
    Image image;
    // Null bits, an empty size or an invalid format give a null image, not an error.
    if (!bits || size.isEmpty() || format == Format::Invalid)
        return image;
    image.m_pixels = std::make_shared<Pixels>();
    image.m_pixels->data = bits;
    image.m_pixels->bytes = std::size_t(bytesPerLine) * std::size_t(size.height());
    image.m_pixels->owned = false;
    image.m_width = size.width();
    image.m_height = size.height();
    image.m_format = format;
    image.m_bytesPerLine = bytesPerLine;
    return image;
}

Image::Image(Size size, Format format, Contents contents)
{
    if (size.isEmpty() || format == Format::Invalid)
        return;
    const std::ptrdiff_t lineBytes = bytesPerLineOf(size.width(), format);
    const std::size_t bytes = std::size_t(lineBytes) * std::size_t(size.height());
    // Dividing back shows whether the product wrapped round; a wrapped size would get a block
    // smaller than the lines later written to it.
    if (bytes / std::size_t(size.height()) != std::size_t(lineBytes))
        throw orbitplot::OutOfMemory(madeFor(size.width(), size.height(), format));
    std::shared_ptr<Pixels> pixels;
    try {
        // The holder is made before the memory, so that the memory has an owner from the moment it
        // exists.
        pixels = std::make_shared<Pixels>();
    } catch (const std::bad_alloc&) {
        throw orbitplot::OutOfMemory(madeFor(size.width(), size.height(), format), bytes);
    }
    const bool zeroed = contents == Contents::Zeroed;
#if defined(__linux__)
    if (bytes >= largePage) {
        // aligned_alloc() wants a multiple of the alignment, and munmap() later gets this same
        // length. For 1250 x 1000 in ARGB32, 5,000,000 bytes round up to three large pages,
        // 6,291,456 bytes, while the hint below covers the two that are filled whole.
        const std::size_t rounded = (bytes + largePage - 1) / largePage * largePage;
        if (zeroed) {
            // Fresh anonymous pages are zeros already: nothing is written
            // until the picture is.
            void* memory = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (memory != MAP_FAILED) {
                pixels->data = static_cast<std::uint8_t*>(memory);
                pixels->mapped = true;
            }
        } else {
            pixels->data = static_cast<std::uint8_t*>(std::aligned_alloc(largePage, rounded));
        }
        if (pixels->data) {
            pixels->bytes = rounded;
#if defined(MADV_HUGEPAGE)
            // Only a hint: where it is refused, the pages are small. Only
            // the large pages the picture fills are asked for: its last
            // part in small ones, so that the memory beyond its end, which
            // nothing writes, is never taken.
            if (const std::size_t whole = bytes / largePage * largePage)
                madvise(pixels->data, whole, MADV_HUGEPAGE);
#endif
        }
    } else
#endif
    {
        pixels->data = static_cast<std::uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
        pixels->bytes = bytes;
    }
    // Each way of asking, mmap() included, leaves `data` null on failure, so this one check serves
    // them all.
    if (!pixels->data)
        throw orbitplot::OutOfMemory(madeFor(size.width(), size.height(), format), bytes);
    m_pixels = std::move(pixels);
    m_width = size.width();
    m_height = size.height();
    m_format = format;
    m_bytesPerLine = lineBytes;
}

bool Image::hasAlphaChannel() const
{
    // Goes by the table alone: a colour that is not opaque counts even if no pixel uses it.
    if (m_format == Format::Indexed8) {
        for (const Rgb c : m_colourTable)
            if (alpha(c) != 255)
                return true;
        return false;
    }
    return formatHasAlpha(m_format);
}

// A pointer from here is good for writing only while the pixels are unshared: after the image is
// copied, writing through the old pointer would show in the copy too, so ask again.
std::uint8_t* Image::bits()
{
    detach();
    return m_pixels ? m_pixels->data : nullptr;
}

void Image::detach()
{
    if (m_pixels && m_pixels.use_count() > 1) {
        // The new block is complete before it replaces the shared one, so if memory runs out the
        // image is unchanged.
        Image own(size(), m_format);
        std::memcpy(own.m_pixels->data, m_pixels->data, sizeInBytes());
        m_pixels = std::move(own.m_pixels);
    }
}

void Image::fill(Rgb colour)
{
    if (isNull())
        return;
    // Detaches once for the whole fill; the lines below are reached from this pointer.
    std::uint8_t* first = scanLine(0);
    if (m_format == Format::Indexed8) {
        std::memset(first, int(colour & 0xffu), sizeInBytes());
        return;
    }
    if (isWide(m_format)) {
        const std::vector<Rgba64> line(std::size_t(m_width), Rgba64::fromArgb32(colour));
        std::vector<Rgb> narrow;
        storeWide(first, m_format, line.data(), m_width, narrow);
    } else {
        const std::vector<Rgb> line(std::size_t(m_width), colour);
        storeRgb(first, m_format, line.data(), m_width);
    }
    // Only the first line is converted from the colour; the others are byte copies of it.
    for (int y = 1; y < m_height; ++y)
        std::memcpy(first + std::ptrdiff_t(y) * m_bytesPerLine, first, std::size_t(m_bytesPerLine));
}

// Neither coordinate is checked: both must lie inside the picture, and the image must not be null.
Rgb Image::pixel(int x, int y) const
{
    const std::uint8_t* line = constScanLine(y);
    switch (m_format) {
    case Format::Indexed8:
        return line[x] < m_colourTable.size() ? m_colourTable[line[x]] : 0;
    case Format::RGB32:
        return reinterpret_cast<const Rgb*>(line)[x] | 0xff000000u;
    case Format::ARGB32:
        return reinterpret_cast<const Rgb*>(line)[x];
    case Format::RGB888:
        return rgb(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
    case Format::RGBA8888:
        return rgba(line[4 * x], line[4 * x + 1], line[4 * x + 2], line[4 * x + 3]);
    case Format::RGBX64:
        return reinterpret_cast<const Rgba64*>(line)[x].toArgb32() | 0xff000000u;
    case Format::RGBA64:
        return reinterpret_cast<const Rgba64*>(line)[x].toArgb32();
    case Format::Invalid:
        break;
    }
    return 0;
}

void Image::setPixel(int x, int y, std::uint32_t value)
{
    std::uint8_t* line = scanLine(y);
    switch (m_format) {
    case Format::Indexed8:
        // Only the low byte is kept, so 0x105 stores index 5.
        line[x] = std::uint8_t(value);
        break;
    case Format::RGB32:
    case Format::ARGB32:
    case Format::RGB888:
    case Format::RGBA8888:
        storeRgb(line + std::ptrdiff_t(x) * (depth() / 8), m_format, &value, 1);
        break;
    case Format::RGBX64:
    case Format::RGBA64: {
        const Rgba64 wide = Rgba64::fromArgb32(value);
        std::vector<Rgb> narrow;
        storeWide(line + std::ptrdiff_t(x) * 8, m_format, &wide, 1, narrow);
        break;
    }
    case Format::Invalid:
        break;
    }
}

void Image::havePages()
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!m_pixels || !m_pixels->owned)
        return;
    // The whole pages of the pixels alone: none of the memory past their
    // end is taken.
    constexpr std::uintptr_t page = 4096;
    // Rounds the start up and the end down: pixels from address 5000 to 15000 give 8192 to 12288,
    // one page. Where no whole page lies inside, nothing is asked for.
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(m_pixels->data) + page - 1) / page * page;
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(m_pixels->data) + sizeInBytes()) / page * page;
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

bool Image::reinterpretAsFormat(Format format)
{
    if (format == m_format)
        return true;
    // Indexed8 is ruled out on either side, as its bytes mean nothing without the table.
    if (isNull() || format == Format::Invalid || bitsPerPixel(format) != depth() || format == Format::Indexed8 ||
        m_format == Format::Indexed8)
        return false;
    // The format belongs to the image and not to the shared block, so no detaching is needed and
    // copies keep their own view of the same bytes.
    m_format = format;
    return true;
}

Image Image::convertToFormat(Format format) const
{
    if (format == m_format)
        return *this;
    // A target of Indexed8 would need a colour table chosen for it, so it gives a null image, as a
    // null source does.
    if (isNull() || format == Format::Invalid || format == Format::Indexed8)
        return {};
    Image converted(size(), format);
    // The texts go along, but not the colour table, which no possible target uses.
    converted.m_text = m_text;
    std::vector<Rgb> narrow;
    if (isWide(m_format) || isWide(format)) {
        std::vector<Rgba64> line(static_cast<std::size_t>(m_width));
        for (int y = 0; y < m_height; ++y) {
            fetchWide(*this, y, line.data(), narrow);
            storeWide(converted.scanLine(y), format, line.data(), m_width, narrow);
        }
    } else {
        std::vector<Rgb> line(static_cast<std::size_t>(m_width));
        for (int y = 0; y < m_height; ++y) {
            fetchRgb(*this, y, line.data());
            storeRgb(converted.scanLine(y), format, line.data(), m_width);
        }
    }
    return converted;
}

Image Image::copy() const
{
    // This first copy shares the block, so its count is at least two and detach() is bound to
    // duplicate the pixels, borrowed ones included. A null image stays null.
    Image own = *this;
    own.detach();
    return own;
}

std::string Image::text(const std::string& key) const
{
    // A missing key reads the same as one stored with an empty text; textKeys() tells them apart.
    const auto found = m_text.find(key);
    return found == m_text.end() ? std::string() : found->second;
}

std::vector<std::string> Image::textKeys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : m_text)
        keys.push_back(key);
    return keys;
}

} // namespace picture
