#include "colourmaps.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

namespace {

#include "colourtables.inc"

// A ramp through stops; every channel only grows along the default's. None
// reaches the white of "end" or the axes' green, which a density picture
// holds beside its shades.
struct stop {
    double at;
    double red, green, blue;
};

template <std::size_t n>
QRgb rampcolour(const std::array<stop, n>& ramp, double t)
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

constexpr std::array<stop, 4> ember{{{0, 250, 0, 0}, {0.4, 255, 140, 0}, {0.75, 255, 230, 40}, {1, 255, 255, 210}}};
constexpr std::array<stop, 4> fire{{{0, 110, 0, 0}, {0.35, 230, 30, 0}, {0.7, 255, 200, 0}, {1, 255, 250, 220}}};
constexpr std::array<stop, 3> ice{{{0, 0, 40, 120}, {0.5, 0, 160, 230}, {1, 230, 255, 255}}};
constexpr std::array<stop, 2> grey{{{0, 80, 80, 80}, {1, 240, 240, 240}}};

// A published table, read from `from` to 1 of its length: the nearest of
// its entries, each channel of 0 to 1 rounded to 0 to 255.
template <std::size_t n>
QRgb tablecolour(const std::array<std::array<float, 3>, n>& table, double from, double t)
{
    const double along = from + (1 - from) * std::clamp(t, 0.0, 1.0);
    const auto& [r, g, b] = table[std::size_t(std::lround(along * double(n - 1)))];
    return qRgb(int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255)));
}

// Magma and inferno begin all but black: their darkest 15% would hide a
// pixel visited once on the black background.
constexpr double hiddenbyblack = 0.15;

constexpr std::array<colourmap, 8> maps{{
    {"ember", [](double t) { return rampcolour(ember, t); }},
    {"fire", [](double t) { return rampcolour(fire, t); }},
    {"ice", [](double t) { return rampcolour(ice, t); }},
    {"grey", [](double t) { return rampcolour(grey, t); }},
    {"viridis", [](double t) { return tablecolour(viridistable, 0, t); }},
    {"magma", [](double t) { return tablecolour(magmatable, hiddenbyblack, t); }},
    {"inferno", [](double t) { return tablecolour(infernotable, hiddenbyblack, t); }},
    {"twilight", [](double t) { return tablecolour(twilighttable, 0, t); }},
}};

} // namespace

std::span<const colourmap> colourmaps()
{
    return maps;
}

const colourmap* colourmapnamed(std::string_view name)
{
    for (const colourmap& map : maps)
        if (map.name == name)
            return &map;
    return nullptr;
}

} // namespace render
