#include "indexedframe.h"
#include "supersample.h"

#include "finishing.h"
#include "projection.h"

#include "shading/densitymap.h"
#include "shading/densityramp.h"

#include "canvas/canvasimage.h"
#include "canvas/carriedletters.h"
#include "canvas/colours.h"
#include "canvas/pixelgrid.h"

#include "orbit/colour.h"
#include "orbit/plotrun.h"
#include "orbit/standardview.h"

#include "errors/errors.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <unordered_map>

namespace render {

struct FrameMarks {
    // What they were drawn for.
    picture::Size size;
    Placement place;
    double xoff, yoff, xscale, yscale;
    bool plain;

    int wordsPerLine;
    // A bit a pixel, as the points' bits: the axes', and the marker's and
    // its text's.
    std::vector<std::uint64_t> under, over;
    picture::Rgb underColour = 0, overColour = 0;
    bool anyUnder = false, anyOver = false;
    // Each layer is of one colour; else its frames are not made here.
    bool even = true;

    bool drawnFor(const Plan& plan, const Placement& where) const
    {
        return size == plan.size && place.origin == where.origin && place.scale == where.scale &&
               xoff == plan.view.xoff && yoff == plan.view.yoff && xscale == plan.view.xscale &&
               yscale == plan.view.yscale && plain == plan.request.plain;
    }
};

namespace {

// The background a canvas is filled with.
constexpr picture::Rgb blank = 0xff000000u;
// RGB32 leaves a pixel's top byte undefined; a palette reads it as opaque.
constexpr picture::Rgb opaque = 0xff000000u;

// The pixels of `image` that differ from the blank, as bits, and their
// colour; false where they are of more than one.
bool bitsOf(const picture::Image& image, int wordsPerLine, std::vector<std::uint64_t>& bits, picture::Rgb& colour,
            bool& any)
{
    const int width = image.width();
    const int height = image.height();
    bits.assign(std::size_t(wordsPerLine) * std::size_t(height), 0);
    bool even = true;
    for (int y = 0; y < height; ++y) {
        const picture::Rgb* line = reinterpret_cast<const picture::Rgb*>(image.constScanLine(y));
        std::uint64_t* words = bits.data() + std::size_t(y) * std::size_t(wordsPerLine);
        for (int x = 0; x < width; ++x) {
            if (line[x] == blank)
                continue;
            if (!any) {
                colour = line[x];
                any = true;
            }
            even = even && line[x] == colour;
            words[x / 64] |= std::uint64_t(1) << (x % 64);
        }
    }
    return even;
}

// The marks drawn as a picture's band draws them on its canvas: the axes
// first, the marker and its text last, after the points; each on a canvas
// of its own, so that the two can be told apart. Drawn opaque and
// unsmoothed, neither depends on what lies under it.
std::shared_ptr<const FrameMarks> drawMarks(const Plan& plan, const Placement& place)
{
    auto marks = std::make_shared<FrameMarks>();
    marks->size = plan.size;
    marks->place = place;
    marks->xoff = plan.view.xoff;
    marks->yoff = plan.view.yoff;
    marks->xscale = plan.view.xscale;
    marks->yscale = plan.view.yscale;
    marks->plain = plan.request.plain;
    marks->wordsPerLine = (plan.size.width() + 63) / 64;
    canvas::CanvasImage picture(plan.size, place.origin, canvas::foregroundColour, place.scale);
    TextHeldBack surface(picture);
    if (!plan.request.plain)
        orbit::drawAxes(surface, plan.view);
    marks->even = bitsOf(picture.image(), marks->wordsPerLine, marks->under, marks->underColour, marks->anyUnder);
    picture.clearSurface();
    if (!plan.request.plain) {
        orbit::drawEndMarker(surface);
        // The rows that "end" reaches, as a picture in bands finds them,
        // with a row to spare either way.
        const std::shared_ptr<const glyphs::TextMask> letters = canvas::carriedText(orbit::endText, place.scale);
        const int textTop =
            canvas::PixelGrid(place.origin, place.scale).pixelY(orbit::endMarkerAt.y) + letters->top;
        if (0 <= textTop + letters->height && plan.size.height() >= textTop)
            surface.printHeldBack();
    }
    marks->even = bitsOf(picture.image(), marks->wordsPerLine, marks->over, marks->overColour, marks->anyOver) &&
                  marks->even;
    return marks;
}

[[noreturn]] void outOfMemory(picture::Size size, std::size_t bytes)
{
    throw orbitplot::OutOfMemory(
        "for a frame of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels", bytes);
}

// Where no colour is found yet.
constexpr std::int64_t nowhere = std::numeric_limits<std::int64_t>::max();

// A picture's colours in the order they first appear, each given its
// place as it is first seen.
class Palette {
public:
    explicit Palette(std::vector<picture::Rgb>& colours) : m_colours(colours) { m_colours.clear(); }

    // The place of `colour`, given it where it is new; -1 beyond 256.
    int placeOf(picture::Rgb colour)
    {
        colour |= opaque;
        if (const auto found = m_places.find(colour); found != m_places.end())
            return found->second;
        if (m_colours.size() == 256)
            return -1;
        m_colours.push_back(colour);
        m_places.emplace(colour, int(m_colours.size()) - 1);
        return int(m_colours.size()) - 1;
    }

private:
    std::vector<picture::Rgb>& m_colours;
    std::unordered_map<picture::Rgb, int> m_places;
};

} // namespace

std::shared_ptr<const FrameMarks> FrameMarksCache::marksFor(const Plan& plan, const Placement& place)
{
    const std::lock_guard lock(m_guard);
    if (!m_last || !m_last->drawnFor(plan, place))
        m_last = drawMarks(plan, place);
    return m_last;
}

IndexedFrame::IndexedFrame(std::shared_ptr<FrameMarksCache> marks) : m_cache(std::move(marks)) {}

IndexedFrame::~IndexedFrame() = default;

bool IndexedFrame::suits(const RenderRequest& request)
{
    return !request.fit && request.stereo.layout == StereoLayout::None && request.depth == 8 && !byMeans(request) &&
           request.background.alpha() == 255 && !drawnFinely(request);
}

void IndexedFrame::markPoints(const Plan& plan, const Placement& place, const KeptStates& kept,
                              const std::function<void()>& check)
{
    const RenderRequest& request = plan.request;
    // The first of the kept states, where the request asks for fewer steps.
    const std::int64_t wanted = std::max<std::int64_t>(0, request.steps - kept.skip());
    const std::span<const orbit::Point3> states =
        kept.states().first(std::size_t(std::min<std::int64_t>(wanted, std::int64_t(kept.states().size()))));
    const int width = m_size.width();
    const int height = m_size.height();
    try {
        if (m_density)
            m_counts.assign(std::size_t(width) * std::size_t(height), 0);
        else
            m_bits.assign(std::size_t(m_wordsPerLine) * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        outOfMemory(m_size, std::size_t(width) * std::size_t(height) * (m_density ? sizeof(std::uint32_t) : 1));
    }
    const canvas::PixelGrid grid(place.origin, place.scale);
    // A slice at a time, small enough to stay in the nearest caches.
    constexpr std::size_t slice = 4096;
    std::array<orbit::TwipsPoint, slice> points;
    for (std::size_t first = 0; first < states.size(); first += slice) {
        if (check && first % (std::size_t(1) << 20) == 0 && first > 0)
            check();
        const std::size_t count = std::min(slice, states.size() - first);
        projectStates(states.subspan(first, count), kept.skip() + 1 + std::int64_t(first), plan.view, plan.turns,
                      Carrying::Nothing, points.data(), nullptr);
        for (std::size_t i = 0; i < count; ++i) {
            const int px = grid.pixelX(points[i].x);
            const int py = grid.pixelY(points[i].y);
            if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
                continue;
            if (m_density) {
                std::uint32_t& visits = m_counts[std::size_t(py) * std::size_t(width) + std::size_t(px)];
                visits = shading::oneMoreVisit(visits);
            } else {
                m_bits[std::size_t(py) * std::size_t(m_wordsPerLine) + std::size_t(px) / 64] |= std::uint64_t(1)
                                                                                                 << (px % 64);
            }
        }
    }
}

bool IndexedFrame::make(const RenderRequest& request, const KeptStates& kept, const std::function<void()>& check)
{
    const Plan plan(request);
    const Placement place = centred(request, plan.size);
    m_size = plan.size;
    m_wordsPerLine = (m_size.width() + 63) / 64;
    m_density = request.density;
    m_marks = m_cache->marksFor(plan, place);
    if (!m_marks->even)
        return false;
    markPoints(plan, place, kept, check);
    return m_density ? indexDensity(request) : indexPlain(request);
}

namespace {

// A pixel's colour once the picture is finished: its black is the
// background's.
picture::Rgb finished(picture::Rgb colour, const RenderRequest& request)
{
    return colour == picture::rgb(0, 0, 0) ? request.background.rgba() : colour;
}

} // namespace

bool IndexedFrame::indexPlain(const RenderRequest& request)
{
    const FrameMarks& marks = *m_marks;
    const orbit::Colour dot = orbit::orbitColour;
    // Background, axis, point, marker: each pixel is one of the four, the
    // marker over the point over the axis.
    const std::array<picture::Rgb, 4> colourOf{finished(blank, request), finished(marks.underColour, request),
                                       finished(picture::rgb(dot.red, dot.green, dot.blue), request),
                                       finished(marks.overColour, request)};
    std::array<std::int64_t, 4> firstAt{nowhere, nowhere, nowhere, nowhere};
    std::array<bool, 4> looking{true, marks.anyUnder, true, marks.anyOver};
    const int width = m_size.width();
    const int lastWord = m_wordsPerLine - 1;
    const std::uint64_t lastMask =
        width % 64 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (width % 64)) - 1;
    int left = int(std::count(looking.begin(), looking.end(), true));
    for (int y = 0; y < m_size.height() && left > 0; ++y) {
        const std::size_t line = std::size_t(y) * std::size_t(m_wordsPerLine);
        for (int w = 0; w <= lastWord && left > 0; ++w) {
            const std::uint64_t bits = m_bits[line + std::size_t(w)];
            const std::uint64_t over = marks.over[line + std::size_t(w)];
            const std::uint64_t under = marks.under[line + std::size_t(w)];
            const std::array<std::uint64_t, 4> kinds{~(bits | over | under) & (w == lastWord ? lastMask : ~0ull),
                                                     under & ~bits & ~over, bits & ~over, over};
            for (int kind = 0; kind < 4; ++kind) {
                if (!looking[std::size_t(kind)] || kinds[std::size_t(kind)] == 0)
                    continue;
                firstAt[std::size_t(kind)] =
                    std::int64_t(y) * width + w * 64 + std::countr_zero(kinds[std::size_t(kind)]);
                looking[std::size_t(kind)] = false;
                --left;
            }
        }
    }
    std::array<int, 4> order{0, 1, 2, 3};
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return firstAt[std::size_t(a)] < firstAt[std::size_t(b)]; });
    Palette palette(m_colours);
    for (const int kind : order)
        m_indexOf[kind] = firstAt[std::size_t(kind)] == nowhere ? 0 : palette.placeOf(colourOf[std::size_t(kind)]);
    m_tableBits = 0;
    return true;
}

bool IndexedFrame::indexDensity(const RenderRequest& request)
{
    const FrameMarks& marks = *m_marks;
    const std::uint32_t most = m_counts.empty() ? 0 : *std::max_element(m_counts.begin(), m_counts.end());
    const shading::DensityShades shades(most, request.style, m_counts);
    const int width = m_size.width();
    const int height = m_size.height();
    try {
        m_index.resize(std::size_t(width) * std::size_t(height));
    } catch (const std::bad_alloc&) {
        outOfMemory(m_size, std::size_t(width) * std::size_t(height));
    }
    Palette palette(m_colours);
    // The place of each count's shade, for the counts of most pixels.
    std::vector<std::int16_t> placeOfCount(std::size_t(std::min<std::uint32_t>(most, 1u << 16)) + 1, -1);
    int background = -1, axis = -1, marker = -1;
    const auto placed = [&](int& place, picture::Rgb colour) {
        if (place < 0)
            place = palette.placeOf(finished(colour, request));
        return place;
    };
    for (int y = 0; y < height; ++y) {
        const std::uint64_t* over = marks.over.data() + std::size_t(y) * std::size_t(m_wordsPerLine);
        const std::uint64_t* under = marks.under.data() + std::size_t(y) * std::size_t(m_wordsPerLine);
        const std::uint32_t* counts = m_counts.data() + std::size_t(y) * std::size_t(width);
        std::uint8_t* index = m_index.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const std::uint64_t bit = std::uint64_t(1) << (x % 64);
            int place;
            if (over[x / 64] & bit) {
                place = placed(marker, marks.overColour);
            } else if (const std::uint32_t n = counts[x]) {
                if (n < placeOfCount.size()) {
                    if (placeOfCount[n] < 0)
                        placeOfCount[n] = std::int16_t(palette.placeOf(finished(shades.colour(n), request)));
                    place = placeOfCount[n];
                } else {
                    place = palette.placeOf(finished(shades.colour(n), request));
                }
            } else if (under[x / 64] & bit) {
                place = placed(axis, marks.underColour);
            } else {
                place = placed(background, blank);
            }
            if (place < 0)
                return false;
            index[x] = std::uint8_t(place);
        }
    }
    return true;
}

void IndexedFrame::packRow(int y, int bits, std::uint8_t* row) const
{
    const int width = m_size.width();
    const int perByte = 8 / bits;
    const int bytes = (width * bits + 7) / 8;
    if (m_density) {
        const std::uint8_t* index = m_index.data() + std::size_t(y) * std::size_t(width);
        if (bits == 8) {
            std::memcpy(row, index, std::size_t(width));
            return;
        }
        for (int x = 0, at = 0; at < bytes; ++at) {
            std::uint32_t byte = 0;
            for (int k = 0; k < perByte; ++k, ++x)
                byte = byte << bits | (x < width ? index[x] : 0u);
            row[at] = std::uint8_t(byte);
        }
        return;
    }
    // Each pixel's kind in two bits, high and low, a word of each for 64
    // pixels; a table gives the packed byte of the kinds of its pixels.
    const FrameMarks& marks = *m_marks;
    if (m_tableBits != bits) {
        m_table.assign(std::size_t(1) << (2 * perByte), 0);
        for (std::size_t key = 0; key < m_table.size(); ++key) {
            std::uint32_t byte = 0;
            for (int k = 0; k < perByte; ++k) {
                const int kind = int((key >> (perByte + k)) & 1) << 1 | int((key >> k) & 1);
                byte = byte << bits | std::uint32_t(m_indexOf[kind]);
            }
            m_table[key] = std::uint8_t(byte);
        }
        m_tableBits = bits;
    }
    m_high.resize(std::size_t(m_wordsPerLine));
    m_low.resize(std::size_t(m_wordsPerLine));
    const std::size_t line = std::size_t(y) * std::size_t(m_wordsPerLine);
    for (int w = 0; w < m_wordsPerLine; ++w) {
        const std::uint64_t points = m_bits[line + std::size_t(w)];
        const std::uint64_t over = marks.over[line + std::size_t(w)];
        const std::uint64_t under = marks.under[line + std::size_t(w)] & ~points;
        m_high[std::size_t(w)] = points | over;
        m_low[std::size_t(w)] = under | over;
    }
    const std::uint64_t keyMask = (std::uint64_t(1) << perByte) - 1;
    for (int at = 0; at < bytes; ++at) {
        const int x = at * perByte;
        const std::size_t w = std::size_t(x / 64);
        const int shift = x % 64;
        const std::size_t key =
            std::size_t((m_high[w] >> shift) & keyMask) << perByte | std::size_t((m_low[w] >> shift) & keyMask);
        row[at] = m_table[key];
    }
    // The pixels past the last are index 0, as a palette PNG pads them.
    if (const int used = (width * bits) % 8; used != 0)
        row[bytes - 1] &= std::uint8_t(0xff00u >> used);
}

} // namespace render
