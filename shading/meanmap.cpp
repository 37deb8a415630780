#include "meanmap.h"

#include "densityramp.h"
#include "pixelcells.h"

#include "canvas/canvasimage.h"

#include "orbit/runtimefault.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>

namespace shading {


meanmap::meanmap(QSize size, canvas::PixelGrid pixelGrid, bool relayed)
    : width(size.width()), height(size.height()), grid(pixelGrid), counts(pixelcells<std::uint32_t>(size)),
      sums(pixelcells<double>(size)), points([this](std::span<const valuedpoint> noted) { sum(noted); }, relayed)
{
}

void meanmap::addall(const pointchunk& chunk)
{
    points.takeAll();
    // In pieces that stay in the cache, each point with its value.
    std::array<valuedpoint, 1024> piece;
    for (std::size_t first = 0; first < chunk.at.size(); first += piece.size()) {
        const std::size_t count = std::min(piece.size(), chunk.at.size() - first);
        for (std::size_t i = 0; i < count; ++i)
            piece[i] = {chunk.at[first + i], chunk.values[first + i]};
        sum(std::span<const valuedpoint>(piece.data(), count));
    }
}

void meanmap::sum(std::span<const valuedpoint> noted)
{
    for (const valuedpoint& point : noted) {
        const int px = grid.pixelX(point.at.x);
        const int py = grid.pixelY(point.at.y);
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            continue;
        const std::size_t cell = std::size_t(py) * std::size_t(width) + std::size_t(px);
        // A count that stops at its largest stops its sum too, so that the
        // mean stays one of the values summed.
        if (counts[cell] == UINT32_MAX)
            continue;
        ++counts[cell];
        sums[cell] += point.value;
    }
}

std::optional<meanrange> meanmap::ownrange() const
{
    double least = std::numeric_limits<double>::infinity();
    double most = -least;
    for (std::size_t cell = 0; cell < counts.size(); ++cell)
        if (counts[cell]) {
            const double mean = sums[cell] / counts[cell];
            least = std::min(least, mean);
            most = std::max(most, mean);
        }
    if (least > most)
        return std::nullopt;
    return meanrange{least, most};
}

std::optional<meanrange> meanmap::range()
{
    points.takeAll();
    return ownrange();
}

template <class visitor>
void meanmap::places(double gamma, const meanrange* whole, visitor&& each) const
{
    const meanrange span = whole ? *whole : ownrange().value_or(meanrange{});
    const double least = span.least;
    const double range = span.most - span.least;
    for (std::size_t cell = 0; cell < counts.size(); ++cell) {
        if (!counts[cell])
            continue;
        double t = range > 0 ? (sums[cell] / counts[cell] - least) / range : 0;
        if (gamma != 1)
            t = std::pow(std::clamp(t, 0.0, 1.0), 1 / gamma);
        each(cell, t);
    }
}

namespace {

std::array<QRgb, densityshades::shades> shadesof(const colourmap& colours)
{
    std::array<QRgb, densityshades::shades> shade;
    for (int i = 0; i < densityshades::shades; ++i)
        shade[std::size_t(i)] = colours.colourat(double(i) / (densityshades::shades - 1));
    return shade;
}

QRgb shadeat(const std::array<QRgb, densityshades::shades>& shade, double t)
{
    return shade[std::size_t(std::clamp(int(t * (densityshades::shades - 1)), 0, densityshades::shades - 1))];
}

} // namespace

void meanmap::paintonto(canvas::CanvasImage& picture, const colourmap& colours, double gamma,
                        const meanrange* whole)
{
    points.takeAll();
    const auto shade = shadesof(colours);
    picture.setPixels([&](auto&& set) {
        places(gamma, whole, [&](std::size_t cell, double t) {
            set(int(cell % std::size_t(width)), int(cell / std::size_t(width)), shadeat(shade, t));
        });
    });
}

void meanmap::refine(const QImage& painted, QImage& fine, const colourmap& colours, double gamma,
                     const meanrange* whole) const
{
    const auto shade = shadesof(colours);
    places(gamma, whole, [&](std::size_t cell, double t) {
        const int x = int(cell % std::size_t(width));
        const int y = int(cell / std::size_t(width));
        if ((reinterpret_cast<const QRgb*>(painted.constScanLine(y))[x] | 0xff000000u) == shadeat(shade, t))
            reinterpret_cast<QRgba64*>(fine.scanLine(y))[x] = colours.finecolourat(t);
    });
}

} // namespace shading
