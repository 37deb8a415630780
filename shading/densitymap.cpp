#include "densitymap.h"

#include "densityramp.h"
#include "pixelcells.h"

#include "canvas/canvasimage.h"

#include "orbit/runtimefault.h"

#include <QString>

#include <algorithm>
#include <new>

namespace shading {


densitymap::densitymap(QSize size, canvas::PixelGrid pixelGrid, bool relayed)
    : width(size.width()), height(size.height()), grid(pixelGrid), counts(pixelcells<std::uint32_t>(size)),
      points([this](std::span<const orbit::twipspoint> noted) { count(noted); }, relayed)
{
}

void densitymap::count(std::span<const orbit::twipspoint> noted)
{
    for (const orbit::twipspoint at : noted) {
        const int px = grid.pixelX(at.x);
        const int py = grid.pixelY(at.y);
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            continue;
        std::uint32_t& visits = counts[std::size_t(py) * std::size_t(width) + std::size_t(px)];
        visits = onemorevisit(visits);
    }
}

visittally densitymap::tally(const densitystyle& style)
{
    points.takeAll();
    visittally counted;
    counted.gather(counts, style.shade == Shading::eqhist);
    return counted;
}

void densitymap::paintonto(canvas::CanvasImage& picture, const densitystyle& style, const visittally* whole)
{
    points.takeAll();
    const std::uint32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    const densityshades shades = whole ? densityshades(*whole, style) : densityshades(most, style, counts);
    picture.setPixels([&](auto&& set) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (const std::uint32_t n = counts[std::size_t(y) * std::size_t(width) + std::size_t(x)])
                    set(x, y, shades.colour(n));
    });
}

void densitymap::refine(const QImage& painted, QImage& fine, const densitystyle& style, const visittally* whole) const
{
    const std::uint32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    const densityshades shades = whole ? densityshades(*whole, style) : densityshades(most, style, counts);
    for (int y = 0; y < height; ++y) {
        const QRgb* coarse = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        QRgba64* line = reinterpret_cast<QRgba64*>(fine.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (const std::uint32_t n = counts[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                n && (coarse[x] | 0xff000000u) == shades.colour(n))
                line[x] = shades.finecolour(n);
    }
}

} // namespace shading
