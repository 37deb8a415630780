#pragma once

#include "point3.h"
#include "weighttable.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace orbit {

// The numbers of the map's formulas beside its weights. Left as they are,
// the window's own map:
//   a = f(mix y + x),  g = gain f(x),  f(u) = (e^(steepness u) - 1) / (e^(steepness u) + 1)
// with z relaxed towards zshift.
struct MapScalars {
    double gain = 0.85;
    double mix = 0.5;
    double zshift = -0.1;
    double steepness = 10;

    friend bool operator==(const MapScalars&, const MapScalars&) = default;
};

// One member of the map's family: its weights, its scalars and the state
// its orbit starts from. Left as they are, the window's map from the
// origin, which every picture draws unless told otherwise.
struct MapParameters {
    WeightTable weight = butterflyWeights();
    MapScalars scalars{};
    Point3 start{};

    friend bool operator==(const MapParameters&, const MapParameters&) = default;
};

// The parameters' names, as the map's formulas name them, in the order in
// which a map's text lists them.
inline constexpr std::array<std::string_view, 16> parameterNames = {
    "w11", "w12", "w13", "w21", "w22", "w23", "w31", "w32", "w33", "gain", "mix", "zshift", "steepness", "x0", "y0", "z0"};

// The place of the parameter called `name` in parameterNames, or nullopt.
std::optional<std::size_t> parameterIndex(std::string_view name);

// The parameter at `index` of parameterNames.
double& parameterAt(MapParameters& map, std::size_t index);
double parameterAt(const MapParameters& map, std::size_t index);

// Whether the parameter at `index` differs, in any bit, from the default
// map's.
bool differsFromDefault(const MapParameters& map, std::size_t index);

// The shortest decimal that reads back as the same double.
std::string exactText(double value);

// The --set of `map`: NAME=VALUE, exactly, for every parameter that
// differs from the default map's, joined by commas; empty for that map.
std::string setText(const MapParameters& map);

// `text` read as a finite double, exactly: a decimal, or a hexadecimal
// float (0x1.ccccccccccccdp-1), with nothing around it.
std::optional<double> readExact(std::string_view text);

// The largest (1 + |mix|) max(1, |steepness|) that the fault watch vouches
// for: with every state below its bound (faultwatch.h), neither mix y nor
// the argument of f's exponential can then overflow, which would leave no
// trace in the state (e^-inf is 0).
inline constexpr double mostSteepness = 1e8;

// The parameters named so far in one map's reading, and the map they make.
class MapReading {
public:
    // Sets `name` to `value`; empty, or why it is refused (an unknown name,
    // a value that is not a finite number, a name given before).
    std::string assign(std::string_view name, std::string_view value);

    // Reads a map's text: one NAME = VALUE a line, # to the end of a line
    // a comment, blank lines passed over. Empty, or why it is refused,
    // behind `source` and the line's number.
    std::string readText(std::string_view text, std::string_view source);

    // Empty, or why the map as a whole is refused.
    std::string check() const;

    const MapParameters& map() const { return m_map; }

private:
    MapParameters m_map;
    std::bitset<parameterNames.size()> m_given;
};

// The text of `map` as a map's file holds it: every parameter, one a line,
// each value written exactly.
std::string mapText(const MapParameters& map);

} // namespace orbit
