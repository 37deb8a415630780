#include "colourmaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace shading {

namespace {

#include "colourtables.inc"

// A ramp through stops; every channel only grows along the default's. None
// reaches the white of "end" or the axes' green, which a density picture
// holds beside its shades.
struct Stop {
    double at;
    double red, green, blue;
};

// The channels at t, from 0 to 255, not yet rounded.
struct Channels {
    double red, green, blue;
};

template <std::size_t n>
Channels rampChannels(const std::array<Stop, n>& ramp, double t)
{
    std::size_t i = 1;
    while (i + 1 < ramp.size() && t > ramp[i].at)
        ++i;
    const Stop& a = ramp[i - 1];
    const Stop& b = ramp[i];
    const double u = std::clamp((t - a.at) / (b.at - a.at), 0.0, 1.0);
    const auto mix = [u](double from, double to) { return from + (to - from) * u; };
    return {mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue)};
}

picture::Rgb eightBits(Channels c)
{
    return picture::rgb(int(std::lround(c.red)), int(std::lround(c.green)), int(std::lround(c.blue)));
}

picture::Rgba64 sixteenBits(Channels c)
{
    const auto wide = [](double v) { return std::uint16_t(std::lround(v * 257)); };
    return picture::Rgba64::fromRgba64(wide(c.red), wide(c.green), wide(c.blue), 65535);
}

constexpr std::array<Stop, 4> ember{{{0, 250, 0, 0}, {0.4, 255, 140, 0}, {0.75, 255, 230, 40}, {1, 255, 255, 210}}};
constexpr std::array<Stop, 4> fire{{{0, 110, 0, 0}, {0.35, 230, 30, 0}, {0.7, 255, 200, 0}, {1, 255, 250, 220}}};
constexpr std::array<Stop, 3> ice{{{0, 0, 40, 120}, {0.5, 0, 160, 230}, {1, 230, 255, 255}}};
constexpr std::array<Stop, 2> grey{{{0, 80, 80, 80}, {1, 240, 240, 240}}};

// A published table, read from `from` to 1 of its length: the nearest of
// its entries, each channel of 0 to 1 rounded to 0 to 255.
// For 16 bits a channel, between the two entries around t.
template <std::size_t n>
Channels tableChannels(const std::array<std::array<float, 3>, n>& table, double from, double t, bool nearest)
{
    const double along = (from + (1 - from) * std::clamp(t, 0.0, 1.0)) * double(n - 1);
    if (nearest) {
        const auto& [r, g, b] = table[std::size_t(std::lround(along))];
        return {r * 255.0, g * 255.0, b * 255.0};
    }
    const std::size_t below = std::min(std::size_t(along), n - 2);
    const double u = along - double(below);
    const auto& a = table[below];
    const auto& b = table[below + 1];
    const auto mix = [u](double x, double y) { return (x + (y - x) * u) * 255.0; };
    return {mix(a[0], b[0]), mix(a[1], b[1]), mix(a[2], b[2])};
}

// Magma and inferno begin all but black: their darkest 15% would hide a
// pixel visited once on the black background.
constexpr double hiddenByBlack = 0.15;

// A ramp's map, or a table's: 8 bits from the nearest entry, as the table
// stands; 16 from between the entries.
template <const auto& ramp>
constexpr ColourMap rampMap(std::string_view name)
{
    return {name, [](double t) { return eightBits(rampChannels(ramp, t)); },
            [](double t) { return sixteenBits(rampChannels(ramp, t)); }, nullptr, {}};
}

template <const auto& table, const double& from>
constexpr ColourMap tableMap(std::string_view name)
{
    return {name, [](double t) { return eightBits(tableChannels(table, from, t, true)); },
            [](double t) { return sixteenBits(tableChannels(table, from, t, false)); }, nullptr, {}};
}

constexpr double whole = 0;

constexpr std::array<ColourMap, 8> maps{{
    rampMap<ember>("ember"),
    rampMap<fire>("fire"),
    rampMap<ice>("ice"),
    rampMap<grey>("grey"),
    tableMap<viridistable, whole>("viridis"),
    tableMap<magmatable, hiddenByBlack>("magma"),
    tableMap<infernotable, hiddenByBlack>("inferno"),
    tableMap<twilighttable, whole>("twilight"),
}};

constexpr std::array<ColourMap, maps.size()> reversedMaps{{
    {"ember_r", nullptr, nullptr, &maps[0], {}},
    {"fire_r", nullptr, nullptr, &maps[1], {}},
    {"ice_r", nullptr, nullptr, &maps[2], {}},
    {"grey_r", nullptr, nullptr, &maps[3], {}},
    {"viridis_r", nullptr, nullptr, &maps[4], {}},
    {"magma_r", nullptr, nullptr, &maps[5], {}},
    {"inferno_r", nullptr, nullptr, &maps[6], {}},
    {"twilight_r", nullptr, nullptr, &maps[7], {}},
}};

// The shades of a density picture lie at i / 249: their mirror is taken
// at (249 - i) / 249, which 1 - t need not be to the last bit, so that a
// reversed map's shades are its map's, reversed, exactly.
double mirrored(double t)
{
    constexpr double last = 249;
    const double i = std::round(t * last);
    return i / last == t ? (last - i) / last : 1 - t;
}

Channels paletteChannels(std::span<const picture::Rgb> entries, double t)
{
    const double along = std::clamp(t, 0.0, 1.0) * double(entries.size() - 1);
    const std::size_t below = std::min(std::size_t(along), entries.size() - 2);
    const double u = along - double(below);
    const picture::Rgb a = entries[below];
    const picture::Rgb b = entries[below + 1];
    const auto mix = [u](int from, int to) { return double(from) + (double(to) - double(from)) * u; };
    return {mix(picture::red(a), picture::red(b)), mix(picture::green(a), picture::green(b)),
            mix(picture::blue(a), picture::blue(b))};
}

struct StoredPalette {
    std::string name;
    std::vector<picture::Rgb> entries;
    ColourMap map;
};

} // namespace

picture::Rgb ColourMap::colourAt(double t) const
{
    if (reverses)
        return reverses->colourAt(mirrored(t));
    if (!entries.empty())
        return eightBits(paletteChannels(entries, t));
    return eightAt(t);
}

picture::Rgba64 ColourMap::fineColourAt(double t) const
{
    if (reverses)
        return reverses->fineColourAt(mirrored(t));
    if (!entries.empty())
        return sixteenBits(paletteChannels(entries, t));
    return sixteenAt(t);
}

std::span<const ColourMap> colourMaps()
{
    return maps;
}

const ColourMap* colourMapNamed(std::string_view name)
{
    for (const ColourMap& map : maps)
        if (map.name == name)
            return &map;
    for (const ColourMap& map : reversedMaps)
        if (map.name == name)
            return &map;
    return nullptr;
}

std::string paletteName(const std::vector<picture::Rgb>& colours)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string name;
    for (const picture::Rgb c : colours) {
        if (!name.empty())
            name += ',';
        name += '#';
        for (const int channel : {picture::red(c), picture::green(c), picture::blue(c)}) {
            name += digits[channel >> 4];
            name += digits[channel & 15];
        }
    }
    return name;
}

const ColourMap* paletteMap(const std::vector<picture::Rgb>& colours)
{
    if (colours.size() < 2)
        return nullptr;
    static std::mutex guard;
    static std::deque<std::unique_ptr<StoredPalette>> stored;
    const std::lock_guard<std::mutex> lock(guard);
    const std::string name = paletteName(colours);
    for (const auto& palette : stored)
        if (palette->name == name)
            return &palette->map;
    auto palette = std::make_unique<StoredPalette>();
    palette->name = name;
    for (const picture::Rgb c : colours)
        palette->entries.push_back(picture::rgb(picture::red(c), picture::green(c), picture::blue(c)));
    palette->map = ColourMap{palette->name, nullptr, nullptr, nullptr, palette->entries};
    stored.push_back(std::move(palette));
    return &stored.back()->map;
}

} // namespace shading
