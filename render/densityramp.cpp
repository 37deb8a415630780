#include "densityramp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

namespace {

// The ramp's stops; every channel only grows along it.
struct stop {
    double at;
    double red, green, blue;
};
constexpr std::array<stop, 4> ramp{{{0, 250, 0, 0}, {0.4, 255, 140, 0}, {0.75, 255, 230, 40}, {1, 255, 255, 210}}};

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

} // namespace render
