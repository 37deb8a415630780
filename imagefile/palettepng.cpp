#include "palettepng.h"

#include "palettecolours.h"
#include "palettewriter.h"

#include "files/failure.h"

#include "errors/errors.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace imagefile {

namespace {

// Up to this many colours, each pixel is compared with every one of them:
// the compiler does that for several pixels at once, and never guesses a
// branch wrong where the orbit's red is strewn over the black. Beyond it, a
// pixel is looked up only where the colour changes.
constexpr std::size_t fewColours = 16;

const picture::Rgb* lineOf(const picture::Image& image, int y)
{
    return reinterpret_cast<const picture::Rgb*>(image.constScanLine(y));
}

// How many pixels of the line are of one of `colours`, which differ.
int ofColours(const picture::Rgb* __restrict line, int width, const std::vector<picture::Rgb>& colours)
{
    int found = 0;
    for (const picture::Rgb c : colours)
        for (int x = 0; x < width; ++x)
            found += (line[x] | opaque) == c;
    return found;
}

// What gatherColours() does for rows `from` to `to` (not included) alone.
bool gatherRows(const picture::Image& image, int from, int to, ColourList& found)
{
    const int width = image.width();
    if (found.size() == 0 && width > 0 && from < to)
        found.add(lineOf(image, from)[0] | opaque);
    for (int y = from; y < to; ++y) {
        const picture::Rgb* line = lineOf(image, y);
        if (found.size() <= fewColours && ofColours(line, width, found.colours()) == width)
            continue;
        picture::Rgb last = found.colours().front();
        for (int x = 0; x < width; ++x) {
            const picture::Rgb colour = line[x] | opaque;
            if (colour == last)
                continue;
            last = colour;
            if (found.indexOf(colour) < 0 && !found.add(colour))
                return false;
        }
    }
    return true;
}

// Threads for a picture's passes beside the one that deflates it: a few,
// for a picture large enough to share out.
int helpersFor(const picture::Image& image)
{
    if (std::size_t(image.width()) * std::size_t(image.height()) < (std::size_t(1) << 18))
        return 0;
    return int(std::min(3u, std::max(1u, std::thread::hardware_concurrency()) - 1));
}

// The picture's colours as gatherColours() finds them, its bands of rows
// gathered at once on `helpers` more threads: each colour first appears
// in the first band that holds it, where it first appears in that band.
bool gatherShared(const picture::Image& image, int helpers, ColourList& found)
{
    const int bands = helpers + 1;
    std::vector<ColourList> own;
    own.resize(std::size_t(bands));
    for (ColourList& band : own)
        band.reserveAll();
    const auto gather = [&](int band) {
        return gatherRows(image, image.height() * band / bands, image.height() * (band + 1) / bands,
                          own[std::size_t(band)]);
    };
    std::vector<std::future<bool>> others;
    for (int band = 1; band < bands; ++band)
        others.push_back(std::async(std::launch::async | std::launch::deferred, gather, band));
    bool fits = gather(0);
    for (std::future<bool>& other : others)
        fits = other.get() && fits;
    if (!fits)
        return false;
    for (const ColourList& band : own)
        for (const picture::Rgb colour : band.colours())
            if (found.indexOf(colour) < 0 && !found.add(colour))
                return false;
    return true;
}

// The rows of a palette PNG packed on a thread of their own, ahead of the
// deflate that takes them in order: the deflate, which no other thread can
// share, never waits on them once the first are done.
class PackedAhead {
public:
    // Throws std::bad_alloc, or std::system_error where no thread can be had.
    PackedAhead(const picture::Image& rgb, const ColourList& colours)
        : m_rowBytes((std::size_t(rgb.width()) * std::size_t(bitsFor(colours.size())) + 7) / 8),
          m_rows(new std::uint8_t[m_rowBytes * std::size_t(rgb.height())]), m_index(std::size_t(rgb.width()) + 8)
    {
        m_packer = std::thread([this, &rgb, &colours] { pack(rgb, colours); });
    }
    ~PackedAhead() { m_packer.join(); }
    PackedAhead(const PackedAhead&) = delete;
    PackedAhead& operator=(const PackedAhead&) = delete;

    // Row `y`, packed, into `row`, once it is.
    void take(int y, std::uint8_t* row)
    {
        for (int packed = m_packed.load(std::memory_order_acquire); packed <= y;
             packed = m_packed.load(std::memory_order_acquire))
            m_packed.wait(packed, std::memory_order_acquire);
        std::memcpy(row, m_rows.get() + std::size_t(y) * m_rowBytes, m_rowBytes);
    }

private:
    // Rows told as packed at once.
    static constexpr int toldEvery = 16;

    void pack(const picture::Image& rgb, const ColourList& colours)
    {
        const int bits = bitsFor(colours.size());
        for (int y = 0; y < rgb.height(); ++y) {
            indicesOf(lineOf(rgb, y), rgb.width(), colours, m_index.data());
            packIndices(m_index.data(), rgb.width(), bits, m_rows.get() + std::size_t(y) * m_rowBytes);
            if ((y + 1) % toldEvery == 0 || y + 1 == rgb.height()) {
                m_packed.store(y + 1, std::memory_order_release);
                m_packed.notify_all();
            }
        }
    }

    std::size_t m_rowBytes;
    // Not cleared here: its pages are had as the packer first writes them.
    std::unique_ptr<std::uint8_t[]> m_rows;
    std::vector<std::uint32_t> m_index; // the packer's, had here: it takes no memory of its own
    std::atomic<int> m_packed{0};
    std::thread m_packer;
};

} // namespace

int bitsFor(std::size_t colours)
{
    for (int bits : {1, 2, 4})
        if (colours <= (std::size_t(1) << bits))
            return bits;
    return 8;
}

bool gatherColours(const picture::Image& image, ColourList& found)
{
    return gatherRows(image, 0, image.height(), found);
}

void indicesOf(const picture::Rgb* __restrict line, int width, const ColourList& found, std::uint32_t* __restrict index)
{
    const std::vector<picture::Rgb>& colours = found.colours();
    if (colours.size() <= fewColours) {
        std::fill_n(index, width, 0u);
        for (std::uint32_t i = 1; i < colours.size(); ++i) {
            const picture::Rgb c = colours[i];
            for (int x = 0; x < width; ++x)
                index[x] |= (line[x] | opaque) == c ? i : 0u;
        }
        return;
    }
    picture::Rgb last = colours.front();
    std::uint32_t lastIndex = 0;
    for (int x = 0; x < width; ++x) {
        if (const picture::Rgb colour = line[x] | opaque; colour != last) {
            last = colour;
            lastIndex = std::uint32_t(found.indexOf(colour));
        }
        index[x] = lastIndex;
    }
}

TextChunks textChunksOf(const picture::Image& image)
{
    TextChunks text;
    for (const std::string& key : image.textKeys())
        text.emplace_back(key, image.text(key));
    return text;
}

std::optional<std::string> palettePng(const picture::Image& image)
{
    // A picture with transparency, or of 16 bits a channel, is written in
    // full colour, which keeps them.
    if (image.hasAlphaChannel() || image.depth() > 32)
        return std::nullopt;
    // Opaque colours, one 32-bit word a pixel.
    picture::Image rgb;
    try {
        rgb = image.format() == picture::Format::RGB32 ? image : image.convertToFormat(picture::Format::RGB32);
    } catch (const orbitplot::OutOfMemory&) {
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    }
    const int helpers = helpersFor(rgb);
    ColourList colours;
    if (!(helpers > 0 ? gatherShared(rgb, helpers, colours) : gatherColours(rgb, colours)))
        return std::nullopt;
    std::string bytes;
    const ByteSink append = [&](const std::string& made) { bytes.append(made); };
    // Of few colours, each row is indexed about as fast as it is deflated.
    std::optional<PackedAhead> ahead;
    if (helpers > 0 && colours.size() > fewColours) {
        try {
            ahead.emplace(rgb, colours);
        } catch (const std::bad_alloc&) {
            // Packed row by row as the deflate asks for them, below.
        } catch (const std::system_error&) {
        }
    }
    if (ahead) {
        writePackedPalettePng(
            rgb.size(), colours, textChunksOf(image), [&](int y, std::uint8_t* row) { ahead->take(y, row); },
            append);
        return bytes;
    }
    writePalettePng(
        rgb.size(), colours, textChunksOf(image),
        [&](int y, std::uint32_t* index) { indicesOf(lineOf(rgb, y), rgb.width(), colours, index); }, append);
    return bytes;
}

std::string packedPalettePng(picture::Size size, const std::vector<picture::Rgb>& colours, const TextChunks& text,
                             const PackedRows& rows)
{
    ColourList list;
    for (const picture::Rgb colour : colours)
        if (!list.add(colour | opaque))
            throw files::WriteError("the PNG image could not be encoded (more than 256 colours)");
    std::string bytes;
    try {
        writePackedPalettePng(size, list, text, rows, [&](const std::string& made) { bytes.append(made); });
    } catch (const std::bad_alloc&) {
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    }
    return bytes;
}

} // namespace imagefile
