#include "densitymap.h"

#include "canvasimage.h"

#include "orbit/runtimefault.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

// The ramp's stops; every channel only grows along it.
struct stop {
    double at;
    double red, green, blue;
};
constexpr std::array<stop, 4> ramp{{{0, 250, 0, 0}, {0.4, 255, 140, 0}, {0.75, 255, 230, 40}, {1, 255, 255, 210}}};

// So many steps along the ramp, so that a picture of the orbit's colours,
// with black, the axes and the end marker, fits an indexed image.
constexpr int shades = 250;

QRgb rampcolour(double t)
{
    std::size_t i = 1;
    while (i + 1 < ramp.size() && t > ramp[i].at)
        ++i;
    const stop& a = ramp[i - 1];
    const stop& b = ramp[i];
    const double u = std::clamp((t - a.at) / (b.at - a.at), 0.0, 1.0);
    const auto mix = [u](double from, double to) { return int(std::lround(from + (to - from) * u)); };
    return qRgb(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue));
}

} // namespace

QRgb densitycolour(std::uint32_t visits, std::uint32_t most)
{
    if (most <= 1)
        return rampcolour(0);
    const double t = std::log(double(visits)) / std::log(double(most));
    const int shade = std::clamp(int(t * (shades - 1)), 0, shades - 1);
    return rampcolour(double(shade) / (shades - 1));
}

densitymap::densitymap(QSize size, pixelgrid grid) : width(size.width()), height(size.height()), grid(grid)
{
    try {
        counts.assign(std::size_t(width) * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        throw orbit::runtimefault(
            QStringLiteral("Run-time error: not enough memory to count the visits of %1 x %2 pixels")
                .arg(width)
                .arg(height)
                .toStdString());
    }
}

void densitymap::countpending()
{
    for (int i = 0; i < pendingcount; ++i) {
        const int px = grid.pixelx(pending[i].x);
        const int py = grid.pixely(pending[i].y);
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            continue;
        std::uint32_t& count = counts[std::size_t(py) * std::size_t(width) + std::size_t(px)];
        count += count != UINT32_MAX;
    }
    pendingcount = 0;
}

void densitymap::paintonto(canvasimage& canvas)
{
    countpending();
    const std::uint32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const std::uint32_t n = visits(x, y))
                canvas.setpixel(x, y, densitycolour(n, most));
}
