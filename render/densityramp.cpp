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

densityshades::densityshades(std::uint32_t most) : logmost(std::log(double(most))), single(most <= 1)
{
    for (int i = 0; i < shades; ++i)
        shade[std::size_t(i)] = rampcolour(double(i) / (shades - 1));
}

QRgb densitycolour(std::uint32_t visits, std::uint32_t most)
{
    return densityshades(most).colour(visits);
}

} // namespace render
