/*
 * Averages a value carried by the orbit's points over the visits of each pixel, and paints the
 * averages through a colour map. Points come singly through the relay m_points or a chunk at a
 * time, and both ways end in sum(), which keeps a count and a sum for each pixel. Painting waits
 * for the relay, finds the range of the means and hands each visited pixel its place in that
 * range. refine() works the same places out again, so it needs the colours, gamma and range that
 * the picture was painted with.
 */
#include "meanmap.h"

#include "densityramp.h"
#include "pixelcells.h"

#include "canvas/canvasimage.h"

#include "orbit/runtimefault.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

namespace shading {


MeanMap::MeanMap(picture::Size size, canvas::PixelGrid pixelGrid, bool relayed)
    : m_width(size.width()), m_height(size.height()), m_grid(pixelGrid), m_counts(pixelCells<std::uint32_t>(size)),
      m_sums(pixelCells<double>(size)), m_points([this](std::span<const ValuedPoint> noted) { sum(noted); }, relayed)
{
}

void MeanMap::addAll(const PointChunk& chunk)
{
    // Points noted by add() are summed first, for sum() below writes the same counts and sums from
    // this thread.
    m_points.takeAll();
    // In pieces that stay in the cache, each point with its value.
    std::array<ValuedPoint, 1024> piece;
    for (std::size_t first = 0; first < chunk.at.size(); first += piece.size()) {
        // The last piece may be short: 2500 points go as 1024, 1024 and 452.
        const std::size_t count = std::min(piece.size(), chunk.at.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            piece[i] = {chunk.at[first + i], chunk.values[first + i]};
        sum(std::span<const ValuedPoint>(piece.data(), count));
    }
}

void MeanMap::sum(std::span<const ValuedPoint> noted)
{
    for (const ValuedPoint& point : noted) {
        const int px = m_grid.pixelX(point.at.x);
        const int py = m_grid.pixelY(point.at.y);
        // As unsigned, a negative coordinate becomes a huge one, so a single comparison refuses
        // both sides of the picture.
        if (unsigned(px) >= unsigned(m_width) || unsigned(py) >= unsigned(m_height))
            continue;
        const std::size_t cell = std::size_t(py) * std::size_t(m_width) + std::size_t(px);
        // A count that stops at its largest stops its sum too, so that the
        // mean stays one of the values summed.
        if (m_counts[cell] == UINT32_MAX)
            continue;
        ++m_counts[cell];
        m_sums[cell] += point.value;
    }
}

std::optional<MeanRange> MeanMap::ownRange() const
{
    // The range starts inside out, so that the first mean sets both ends; if no pixel is visited
    // it stays so, which is how the empty map is told below.
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (std::size_t cell = 0; cell < m_counts.size(); ++cell)
        if (m_counts[cell]) {
            const double mean = m_sums[cell] / m_counts[cell];
            least = std::min(least, mean);
            most = std::max(most, mean);
        }
    if (least > most)
        return std::nullopt;
    return MeanRange{least, most};
}

std::optional<MeanRange> MeanMap::range()
{
    m_points.takeAll();
    return ownRange();
}

template <class Visitor>
void MeanMap::places(double gamma, const MeanRange* whole, Visitor&& each) const
{
    // With no range given and no pixel visited, the range is 0 to 0, and the loop then calls
    // nothing.
    const MeanRange span = whole ? *whole : ownRange().value_or(MeanRange{});
    const double least = span.least;
    const double range = span.most - span.least;
    for (std::size_t cell = 0; cell < m_counts.size(); ++cell) {
        if (!m_counts[cell])
            continue;
        // Means of 2, 5 and 10 lie at 0, 0.375 and 1. Where all means are equal the range is 0,
        // and every pixel takes place 0 rather than 0 / 0.
        double t = range > 0 ? (m_sums[cell] / m_counts[cell] - least) / range : 0;
        // Clamped before the power, since a negative base with a fractional exponent gives no
        // number. A gamma of 2 moves 0.25 to 0.5.
        if (gamma != 1)
            t = std::pow(std::clamp(t, 0.0, 1.0), 1 / gamma);
        each(cell, t);
    }
}

namespace {

std::array<picture::Rgb, DensityShades::shades> shadesOf(const ColourMap& colours)
{
    std::array<picture::Rgb, DensityShades::shades> shade;
    for (int i = 0; i < DensityShades::shades; ++i)
        shade[std::size_t(i)] = colours.colourAt(double(i) / (DensityShades::shades - 1));
    return shade;
}

picture::Rgb shadeAt(const std::array<picture::Rgb, DensityShades::shades>& shade, double t)
{
    // Rounded down to a shade: with 250 shades, 0.5 gives 124 and only 1 reaches 249. The clamp
    // keeps a place outside 0 to 1 within the table.
    return shade[std::size_t(std::clamp(int(t * (DensityShades::shades - 1)), 0, DensityShades::shades - 1))];
}

} // namespace

void MeanMap::paintOnto(canvas::CanvasImage& picture, const ColourMap& colours, double gamma,
                        const MeanRange* whole)
{
    m_points.takeAll();
    const auto shade = shadesOf(colours);
    picture.setPixels([&](auto&& set) {
        places(gamma, whole, [&](std::size_t cell, double t) {
            set(int(cell % std::size_t(m_width)), int(cell / std::size_t(m_width)), shadeAt(shade, t));
        });
    });
}

// Does not wait for the relay, so paintOnto() or range() must have run after the last add().
void MeanMap::refine(const picture::Image& painted, picture::Image& fine, const ColourMap& colours, double gamma,
                     const MeanRange* whole) const
{
    const auto shade = shadesOf(colours);
    places(gamma, whole, [&](std::size_t cell, double t) {
        const int x = int(cell % std::size_t(m_width));
        const int y = int(cell / std::size_t(m_width));
        // The painted pixel is compared with its alpha bits set, so that only its colour decides.
        // One that differs from its shade was painted over since and keeps what `fine` holds.
        if ((reinterpret_cast<const picture::Rgb*>(painted.constScanLine(y))[x] | 0xff000000u) == shadeAt(shade, t))
            reinterpret_cast<picture::Rgba64*>(fine.scanLine(y))[x] = colours.fineColourAt(t);
    });
}

} // namespace shading
