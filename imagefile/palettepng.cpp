#include "palettepng.h"

#include "imagefile.h"

#include <QString>

#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <vector>

namespace imagefile {

namespace {

int bitsfor(qsizetype colours)
{
    for (int bits : {1, 2, 4})
        if (colours <= (1 << bits))
            return bits;
    return 8;
}

// No exception may cross libpng's frames: a file that cannot grow is told
// to libpng as its error, which jumps back out.
void append(png_structp png, png_bytep data, png_size_t length)
{
    bool appended = false;
    try {
        static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
        appended = true;
    } catch (const std::bad_alloc&) {
    }
    if (!appended)
        png_error(png, "out of memory");
}

void noflush(png_structp) {}

void keepmessage(png_structp png, png_const_charp message)
{
    *static_cast<QString*>(png_get_error_ptr(png)) = QString::fromUtf8(message);
    png_longjmp(png, 1);
}

void nowarning(png_structp, png_const_charp) {}

// RGB32 leaves a pixel's top byte undefined; it is read as opaque.
constexpr QRgb opaque = 0xff000000u;

// Up to this many colours, each pixel is compared with every one of them:
// the compiler does that for several pixels at once, and never guesses a
// branch wrong where the orbit's red is strewn over the black. Beyond it, a
// pixel is looked up only where the colour changes.
constexpr std::size_t fewcolours = 16;

const QRgb* lineof(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// How many pixels of the line are of one of `colours`, which differ.
int ofcolours(const QRgb* __restrict line, int width, const std::vector<QRgb>& colours)
{
    int found = 0;
    for (const QRgb c : colours)
        for (int x = 0; x < width; ++x)
            found += (line[x] | opaque) == c;
    return found;
}

// The colours of a picture in the order they first appear, at most 256,
// and where each stands among them: found by a hash of the colour, not by
// a search of the list, since a picture of many shades changes colour at
// most of its lit pixels.
class colourlist {
public:
    explicit colourlist(QRgb first) { add(first); }

    const std::vector<QRgb>& colours() const { return list; }
    std::size_t size() const { return list.size(); }

    // The place of `colour` in the list, or -1 if it is not there.
    int indexof(QRgb colour) const
    {
        for (unsigned slot = slotof(colour);; slot = (slot + 1) % tablesize) {
            if (keys[slot] == colour)
                return places[slot];
            if (keys[slot] == empty)
                return -1;
        }
    }
    // Adds `colour`, which is not in the list; false if it is full.
    bool add(QRgb colour)
    {
        if (list.size() == 256)
            return false;
        unsigned slot = slotof(colour);
        while (keys[slot] != empty)
            slot = (slot + 1) % tablesize;
        keys[slot] = colour;
        places[slot] = std::uint16_t(list.size());
        list.push_back(colour);
        return true;
    }

private:
    // Four places in the table for every colour it may hold, so that a
    // probe is short. Every colour is opaque, so none is `empty`.
    static constexpr unsigned tablesize = 1024;
    static constexpr QRgb empty = 0;
    static unsigned slotof(QRgb colour) { return (colour * 2654435761u) >> 22; }

    std::vector<QRgb> list;
    std::array<QRgb, tablesize> keys{};
    std::array<std::uint16_t, tablesize> places{};
};

// The colours of `image`, or nothing when there are more than 256. Only a
// line with a colour not seen before is gone through pixel by pixel.
std::optional<colourlist> coloursof(const QImage& image)
{
    const int width = image.width();
    colourlist found(lineof(image, 0)[0] | opaque);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = lineof(image, y);
        if (found.size() <= fewcolours && ofcolours(line, width, found.colours()) == width)
            continue;
        QRgb last = found.colours().front();
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line[x] | opaque;
            if (colour == last)
                continue;
            last = colour;
            if (found.indexof(colour) < 0 && !found.add(colour))
                return std::nullopt;
        }
    }
    return found;
}

// The palette index of every pixel of the line, into `index`.
void indicesof(const QRgb* __restrict line, int width, const colourlist& found, std::uint32_t* __restrict index)
{
    const std::vector<QRgb>& colours = found.colours();
    if (colours.size() <= fewcolours) {
        std::fill_n(index, width, 0u);
        for (std::uint32_t i = 1; i < colours.size(); ++i) {
            const QRgb c = colours[i];
            for (int x = 0; x < width; ++x)
                index[x] |= (line[x] | opaque) == c ? i : 0u;
        }
        return;
    }
    QRgb last = colours.front();
    std::uint32_t lastindex = 0;
    for (int x = 0; x < width; ++x) {
        if (const QRgb colour = line[x] | opaque; colour != last) {
            last = colour;
            lastindex = std::uint32_t(found.indexof(colour));
        }
        index[x] = lastindex;
    }
}

// The indices of a line, `bits` each, packed the first into the high bits
// of the first byte. `index` runs on with zeros to a whole byte's worth.
void pack(const std::uint32_t* index, int width, int bits, png_byte* row)
{
    const int perbyte = 8 / bits;
    for (int x = 0; x < width; x += perbyte) {
        std::uint32_t byte = 0;
        for (int k = 0; k < perbyte; ++k)
            byte = byte << bits | index[x + k];
        *row++ = png_byte(byte);
    }
}

// What libpng needs while it writes one picture. It reports an error by a
// jump back into write(), so nothing between the jump and there may need
// destroying: everything lives here, outside it.
struct palettewriter {
    const QImage& image;
    const colourlist& colours;
    int bits;
    std::vector<png_color> palette;
    std::vector<std::uint32_t> index; // the palette index of each pixel of a line
    std::vector<png_byte> row;        // a line, packed
    QByteArray bytes;                 // the file
    QString failure;                  // libpng's word for what went wrong
    std::vector<QByteArray> keys, values; // the text chunks, kept for libpng

    palettewriter(const QImage& image, const colourlist& colours)
        : image(image), colours(colours), bits(bitsfor(qsizetype(colours.size()))),
          index(std::size_t(image.width()) + 8), row((std::size_t(image.width()) * std::size_t(bits) + 7) / 8)
    {
        for (const QRgb colour : colours.colours())
            palette.push_back({png_byte(qRed(colour)), png_byte(qGreen(colour)), png_byte(qBlue(colour))});
    }

    // The picture's text (QImage::setText), as tEXt chunks, as Qt's own
    // writer would put them.
    void settext(png_structp png, png_infop info)
    {
        for (const QString& key : image.textKeys()) {
            keys.push_back(key.toLatin1());
            values.push_back(image.text(key).toLatin1());
        }
        std::vector<png_text> chunks(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
            chunks[i].key = keys[i].data();
            chunks[i].text = values[i].data();
            chunks[i].text_length = std::size_t(values[i].size());
        }
        if (!chunks.empty())
            png_set_text(png, info, chunks.data(), int(chunks.size()));
    }

    bool write(png_structp png, png_infop info)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        png_set_write_fn(png, &bytes, append, noflush);
        png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), bits,
                     PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        settext(png, info);
        // Long runs of one colour: deflate's lightest levels find them about
        // as well as its heaviest, and row filters only cost time.
        png_set_compression_level(png, 2);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < image.height(); ++y) {
            indicesof(lineof(image, y), image.width(), colours, index.data());
            pack(index.data(), image.width(), bits, row.data());
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        return true;
    }
};

} // namespace

std::optional<QByteArray> palettepng(const QImage& image)
{
    const auto cannotencode = [](const QString& why) {
        return failure(QStringLiteral("the PNG image could not be encoded (%1)").arg(why).toStdString());
    };
    // A picture with transparency, or of 16 bits a channel, goes to Qt's
    // writer, which keeps them.
    if (image.hasAlphaChannel() || image.depth() > 32)
        return std::nullopt;
    // Opaque colours, one 32-bit word a pixel.
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        throw cannotencode(QStringLiteral("out of memory"));
    const std::optional<colourlist> colours = coloursof(rgb);
    if (!colours)
        return std::nullopt;

    palettewriter writer(rgb, *colours);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer.failure, keepmessage, nowarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && writer.write(png, info);
    png_destroy_write_struct(&png, &info);
    if (!written)
        throw cannotencode(writer.failure.isEmpty() ? QStringLiteral("out of memory") : writer.failure);
    return std::move(writer.bytes);
}

} // namespace imagefile
