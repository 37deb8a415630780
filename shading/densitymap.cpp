#include "densitymap.h"

#include "densityramp.h"
#include "pixelcells.h"

#include "canvas/canvasimage.h"

#include "orbit/runtimefault.h"

#include "parallel/workcrew.h"

#include <algorithm>
#include <array>
#include <new>

namespace shading {


DensityMap::DensityMap(picture::Size size, canvas::PixelGrid pixelGrid)
    : m_width(size.width()), m_height(size.height()), m_grid(pixelGrid), m_counts(pixelCells<std::uint32_t>(size))
{
    m_due.fill(&m_offPicture);
}

void DensityMap::count(std::span<const orbit::TwipsPoint> noted)
{
    for (const orbit::TwipsPoint at : noted) {
        std::uint32_t* const visits = countOf(at);
        *visits = oneMoreVisit(*visits);
    }
}

VisitTally DensityMap::tally(const DensityStyle& style)
{
    countDue();
    VisitTally counted;
    // The most is known already where every count came from addCells().
    if (style.shade != Shading::EqHist && m_nextDue == 0 && !m_countedElsewhere) {
        counted.most = m_mostOfCells;
        return counted;
    }
    counted.gather(m_counts, style.shade == Shading::EqHist);
    return counted;
}

void DensityMap::paintOnto(canvas::CanvasImage& picture, const DensityStyle& style, const VisitTally* whole,
                           parallel::WorkCrew* crew)
{
    countDue();
    const std::uint32_t most = whole ? whole->most : mostVisits();
    const DensityShades shades = whole ? DensityShades(*whole, style) : DensityShades(most, style, m_counts);
    // Each count's colour found once, for the counts of most pixels: the
    // same colour, without its logarithm taken again for every pixel.
    // Where the rows are shared out, every count up to the largest is
    // found before any row, so that the painting threads only read them.
    const bool shared = crew && crew->size() >= 2;
    constexpr std::uint32_t remembered = 2048;
    std::array<std::uint64_t, remembered> colourOf{};
    constexpr std::uint64_t known = std::uint64_t(1) << 32;
    if (shared)
        for (std::uint32_t n = 1; n < (most < remembered ? most + 1 : remembered); ++n)
            colourOf[n] = known | shades.colour(n);
    const auto colour = [&](std::uint32_t n) {
        if (n >= remembered)
            return shades.colour(n);
        std::uint64_t& kept = colourOf[n];
        if (!kept)
            kept = known | shades.colour(n);
        return picture::Rgb(kept);
    };
    // Row by row, every pixel written: an unvisited one keeps what it
    // shows, so that which pixels were visited, as random as the orbit, is
    // no branch to guess.
    const int width = std::min(m_width, picture.image().width());
    const int height = std::min(m_height, picture.image().height());
    picture.paintPicture([&](picture::Image& image) {
        std::uint8_t* const bits = image.bits();
        const std::ptrdiff_t perLine = image.bytesPerLine();
        const auto paintRows = [&](int from, int to) {
            for (int y = from; y < to; ++y) {
                picture::Rgb* const line = reinterpret_cast<picture::Rgb*>(bits + std::ptrdiff_t(y) * perLine);
                const std::uint32_t* const counted = m_counts.data() + std::size_t(y) * std::size_t(m_width);
                for (int x = 0; x < width; ++x) {
                    const std::uint32_t n = counted[x];
                    const picture::Rgb shown = colour(n | (n == 0));
                    const picture::Rgb unvisited = picture::Rgb(0) - picture::Rgb(n == 0); // all ones where so
                    line[x] = (shown & ~unvisited) | (line[x] & unvisited);
                }
            }
        };
        if (!shared)
            return paintRows(0, height);
        constexpr int bandRows = 64;
        crew->run((height + bandRows - 1) / bandRows,
                  [&](int band) { paintRows(band * bandRows, std::min(height, (band + 1) * bandRows)); });
    });
    picture.markChanged(picture::Rect(0, 0, width, height));
}

void DensityMap::refine(const picture::Image& painted, picture::Image& fine, const DensityStyle& style, const VisitTally* whole) const
{
    const DensityShades shades = whole ? DensityShades(*whole, style) : DensityShades(mostVisits(), style, m_counts);
    for (int y = 0; y < m_height; ++y) {
        const picture::Rgb* coarse = reinterpret_cast<const picture::Rgb*>(painted.constScanLine(y));
        picture::Rgba64* line = reinterpret_cast<picture::Rgba64*>(fine.scanLine(y));
        for (int x = 0; x < m_width; ++x)
            if (const std::uint32_t n = m_counts[std::size_t(y) * std::size_t(m_width) + std::size_t(x)];
                n && (coarse[x] | 0xff000000u) == shades.colour(n))
                line[x] = shades.fineColour(n);
    }
}

} // namespace shading
