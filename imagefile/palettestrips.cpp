/*
 * Each strip's pixels become one-byte indices into that strip's own colours, deflated by a task of
 * its own, and come back as PNG rows when the picture is written. add() queues the tasks and
 * collect() takes their results from the front, so the kept strips stand in the order they were
 * added, top to bottom. write() waits for the rest, merges the strips' colours into one palette,
 * then inflates row after row as the PNG writer asks for them. A strip with too many colours sets
 * a flag shared by all three, after which no more strips are kept.
 */
#include "palettestrips.h"

#include "files/failure.h"

#include "errors/errors.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <new>
#include <optional>

namespace imagefile {

namespace {

// A zlib stream that ends itself.
struct Deflater {
    // Zeroed, since zlib reads its allocator fields at init: null ones choose its own malloc and
    // free.
    z_stream stream{};
    Deflater()
    {
        // The lightest level, looking for runs only: the indices are
        // inflated again within the same run of the program.
        if (deflateInit2(&stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&stream); }
};

struct Inflater {
    z_stream stream{};
    Inflater()
    {
        if (inflateInit(&stream) != Z_OK)
            throw std::bad_alloc();
    }
    ~Inflater() { inflateEnd(&stream); }
};

// Deflates `bytes` into the end of `out`, finishing the stream where `last`.
void deflateInto(Deflater& d, const std::uint8_t* bytes, std::size_t length, bool last, std::string& out)
{
    d.stream.next_in = const_cast<Bytef*>(bytes);
    d.stream.avail_in = uInt(length);
    std::array<Bytef, 65536> made;
    int result;
    do {
        d.stream.next_out = made.data();
        d.stream.avail_out = uInt(made.size());
        result = deflate(&d.stream, last ? Z_FINISH : Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(made.data()), made.size() - d.stream.avail_out);
    } while (d.stream.avail_out == 0 || (last && result != Z_STREAM_END));
}

// The strip indexed by its own colours; none where it has more than 256.
std::optional<PaletteStrips::KeptStrip> keep(const picture::Image& strip)
{
    picture::Image rgb;
    try {
        rgb = strip.format() == picture::Format::RGB32 ? strip : strip.convertToFormat(picture::Format::RGB32);
    } catch (const orbitplot::OutOfMemory&) {
        // The future carries this to the get() in collect(), so add() throws the one type it
        // promises.
        throw std::bad_alloc();
    }
    PaletteStrips::KeptStrip kept;
    kept.rows = rgb.height();
    if (!gatherColours(rgb, kept.colours))
        return std::nullopt;
    std::vector<std::uint32_t> index(std::size_t(rgb.width()));
    std::vector<std::uint8_t> narrow(std::size_t(rgb.width()));
    Deflater d;
    for (int y = 0; y < rgb.height(); ++y) {
        indicesOf(reinterpret_cast<const picture::Rgb*>(rgb.constScanLine(y)), rgb.width(), kept.colours, index.data());
        // At most 256 colours means no index is above 255, so each fits a byte.
        std::copy(index.begin(), index.end(), narrow.begin());
        deflateInto(d, narrow.data(), narrow.size(), y + 1 == rgb.height(), kept.deflated);
    }
    kept.deflated.shrink_to_fit();
    return kept;
}

} // namespace

// At least one, or the loop in add() could go on to an empty queue and take its front.
PaletteStrips::PaletteStrips(picture::Size pictureSize, int threadCount)
    : m_size(pictureSize), m_threads(std::max(1, threadCount))
{
}

PaletteStrips::~PaletteStrips()
{
    // Every strip's work ends before what it works on goes.
    for (auto& strip : m_inHand)
        strip.wait();
}

void PaletteStrips::collect()
{
    std::optional<KeptStrip> kept = m_inHand.front().get();
    m_inHand.pop_front();
    if (!kept)
        m_tooMany = true;
    else if (!m_tooMany)
        m_strips.push_back(std::move(*kept));
}

bool PaletteStrips::add(const picture::Image& strip, std::shared_ptr<const void> owner)
{
    if (m_tooMany)
        return false;
    // A copy of the strip shares its pixels, and keeps them while they
    // are indexed.
    m_inHand.push_back(std::async(std::launch::async | std::launch::deferred,
                                  [strip, owner = std::move(owner)] { return keep(strip); }));
    // With two threads, the third add() waits for the first strip. A strip's excess of colours is
    // thus noticed only when it is collected, perhaps some calls later.
    while (int(m_inHand.size()) > m_threads)
        collect();
    return !m_tooMany;
}

bool PaletteStrips::write(const TextChunks& text, const ByteSink& sink)
{
    while (!m_inHand.empty())
        collect();
    if (m_tooMany)
        return false;
    // The picture's palette, and where each strip's colours stand in it.
    ColourList colours;
    // If strip 0 has colours A, B and strip 1 has B, C, the palette is A, B, C and placeOf[1]
    // starts 1, 2.
    std::vector<std::array<std::uint32_t, 256>> placeOf(m_strips.size());
    for (std::size_t s = 0; s < m_strips.size(); ++s) {
        const std::vector<picture::Rgb>& own = m_strips[s].colours.colours();
        for (std::size_t i = 0; i < own.size(); ++i) {
            int place = colours.indexOf(own[i]);
            if (place < 0) {
                // Strips that each fit may still exceed 256 together; this is found before the
                // sink is given anything.
                if (!colours.add(own[i]))
                    return false;
                place = int(colours.size()) - 1;
            }
            placeOf[s][i] = std::uint32_t(place);
        }
    }
    std::vector<std::uint8_t> narrow(std::size_t(m_size.width()));
    std::size_t strip = 0;
    int rowInStrip = 0;
    std::optional<Inflater> in;
    writePalettePng(
        m_size, colours, text,
        [&](int, std::uint32_t* index) {
            // Rows are asked for once each, from the top, so the position is carried between calls
            // and the row number ignored. Each strip is a separate zlib stream and needs a new
            // inflater; a strip of no rows is passed over.
            while (strip < m_strips.size() && rowInStrip == m_strips[strip].rows) {
                ++strip;
                rowInStrip = 0;
                in.reset();
            }
            if (strip == m_strips.size()) {
                // Rows never added: the first colour's.
                std::fill_n(index, m_size.width(), 0u);
                return;
            }
            if (!in) {
                in.emplace();
                in->stream.next_in = reinterpret_cast<Bytef*>(m_strips[strip].deflated.data());
                in->stream.avail_in = uInt(m_strips[strip].deflated.size());
            }
            in->stream.next_out = narrow.data();
            in->stream.avail_out = uInt(narrow.size());
            // The output space is exactly one row, so inflate stops there and resumes at the next
            // call. Space left over means the strip ran out early.
            const int result = inflate(&in->stream, Z_SYNC_FLUSH);
            if ((result != Z_OK && result != Z_STREAM_END) || in->stream.avail_out != 0)
                throw files::WriteError("the PNG image could not be encoded (its kept rows are damaged)");
            const std::array<std::uint32_t, 256>& places = placeOf[strip];
            for (int x = 0; x < m_size.width(); ++x)
                index[x] = places[narrow[std::size_t(x)]];
            ++rowInStrip;
        },
        sink);
    return true;
}

} // namespace imagefile
