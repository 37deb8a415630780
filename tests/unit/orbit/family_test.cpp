// Other members of the map's family: each parameter, set by its name, makes
// the orbit that the formulas, written out here on their own, make.
#include "orbit/mapparameters.h"
#include "orbit/mapstep.h"
#include "orbit/plotrun.h"
#include "orbit/standardview.h"
#include "orbit/walkorbit.h"
#include "recordingsurface.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// The map, as README writes it, apart from the program's code.
struct PlainMap {
    // Rows make the next x, y and z; columns weigh x less g, y, and z less the shift, so w23 is
    // w[1][2]. These defaults are written out again here, so that a changed default in the engine
    // shows as a differing orbit.
    double w[3][3] = {{0.9990005497, 0.0009994501, 4.238e-07},
                      {9.95856e-05, 0.9998996954, -0.000847844},
                      {0.0008475049, 0.0008482678, 0.9997318963}};
    double gain = 0.85;
    double mix = 0.5;
    double zshift = -0.1;
    double steepness = 10;
    double x0 = 0, y0 = 0, z0 = 0;
};

// Equal to tanh(steepness * u / 2) on paper, but kept as two exponentials and one quotient,
// because the tests compare results to the last bit and another form would round differently.
double plainSquash(double u, double steepness)
{
    return (std::exp(steepness * u) - 1) / (std::exp(steepness * u) + 1);
}

// One step of the map from p. The order of the sums and products matters: floating-point addition
// is not associative, so regrouping a line could change the last bit and fail the comparisons.
// From the origin with the defaults, a and g are 0 and z less the shift is 0.1, so the step gives
// x = 4.238e-08, y = 0 and z = 0.09997318963 - 0.1, about -2.68e-05.
orbit::Point3 plainStep(orbit::Point3 p, const PlainMap& m)
{
    const double a = plainSquash(p.y * m.mix + p.x, m.steepness);
    // g is taken out of x before the weights apply, and added back unweighted to the next x alone.
    const double g = plainSquash(p.x, m.steepness) * m.gain;
    // Built apart from p, since all three lines below need the old x, y and z.
    orbit::Point3 next;
    next.x = (p.x - g) * m.w[0][0] + p.y * m.w[0][1] + (p.z - m.zshift) * m.w[0][2] + g;
    next.y = (p.x - g) * m.w[1][0] + p.y * m.w[1][1] + a * m.w[1][2] * (p.z - m.zshift);
    // The shift is taken off z for the weighing and put back afterwards; a scales the x and y
    // terms here, but only the z term in the line for y.
    next.z = a * m.w[2][0] * (p.x - g) + a * m.w[2][1] * p.y + (p.z - m.zshift) * m.w[2][2] + m.zshift;
    return next;
}

// Stricter than ==: 0.0 and -0.0 differ here, while two NaNs of the same bits agree.
bool sameBits(const orbit::Point3& a, const orbit::Point3& b)
{
    return std::bit_cast<std::uint64_t>(a.x) == std::bit_cast<std::uint64_t>(b.x) &&
           std::bit_cast<std::uint64_t>(a.y) == std::bit_cast<std::uint64_t>(b.y) &&
           std::bit_cast<std::uint64_t>(a.z) == std::bit_cast<std::uint64_t>(b.z);
}

// Far past the slow start near the origin, where the default orbit spends its first 2000 steps and
// a small change of a parameter might hardly show.
constexpr std::int64_t steps = 100'000;

std::vector<orbit::Point3> plainOrbit(const PlainMap& m)
{
    // The start itself is not kept: index 0 holds the state after step 1. The two orbits below are
    // gathered the same way, so that equal indices mean equal steps.
    std::vector<orbit::Point3> states;
    orbit::Point3 state{m.x0, m.y0, m.z0};
    for (std::int64_t step = 1; step <= steps; ++step) {
        state = plainStep(state, m);
        states.push_back(state);
    }
    return states;
}

// One parameter to vary: the text goes to the program's reader under its name, and the number read
// from that text goes through `set` into the plain map.
struct ParameterCase {
    const char* name;
    const char* value; // as the command line gives it
    std::function<void(PlainMap&, double)> set;
};

// Each value differs from the default in PlainMap, or the test that the orbit changes would fail.
// The gain is a hexadecimal 0.9, which also puts that notation through the reader.
const ParameterCase parameterCases[] = {
    {"w11", "0.9989", [](PlainMap& m, double v) { m.w[0][0] = v; }},
    {"w12", "0.0011", [](PlainMap& m, double v) { m.w[0][1] = v; }},
    {"w13", "1e-6", [](PlainMap& m, double v) { m.w[0][2] = v; }},
    {"w21", "1.2e-4", [](PlainMap& m, double v) { m.w[1][0] = v; }},
    {"w22", "0.9998", [](PlainMap& m, double v) { m.w[1][1] = v; }},
    {"w23", "-0.0009", [](PlainMap& m, double v) { m.w[1][2] = v; }},
    {"w31", "0.0009", [](PlainMap& m, double v) { m.w[2][0] = v; }},
    {"w32", "0.0008", [](PlainMap& m, double v) { m.w[2][1] = v; }},
    {"w33", "0.9997", [](PlainMap& m, double v) { m.w[2][2] = v; }},
    {"gain", "0x1.ccccccccccccdp-1", [](PlainMap& m, double v) { m.gain = v; }},
    {"mix", "0.4", [](PlainMap& m, double v) { m.mix = v; }},
    {"zshift", "-0.2", [](PlainMap& m, double v) { m.zshift = v; }},
    {"steepness", "8", [](PlainMap& m, double v) { m.steepness = v; }},
    {"x0", "0.1", [](PlainMap& m, double v) { m.x0 = v; }},
    {"y0", "-0.05", [](PlainMap& m, double v) { m.y0 = v; }},
    {"z0", "0.2", [](PlainMap& m, double v) { m.z0 = v; }},
};

// The states of a picture's walk of `map`.
std::vector<orbit::Point3> walkedOrbit(const orbit::MapParameters& map)
{
    std::vector<orbit::Point3> states;
    // Only the state is kept, not the point in twips beside it, so the comparison is of the map
    // and not of the view.
    orbit::walkOrbitAfter(
        0, steps, orbit::standardView, map,
        [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t) { states.push_back(state); },
        [](std::int64_t) { return true; });
    return states;
}

// The window's step, e^(steepness u) taken twice, of `map`.
std::vector<orbit::Point3> steppedOrbit(const orbit::MapParameters& map)
{
    std::vector<orbit::Point3> states;
    orbit::Point3 state = map.start;
    for (std::int64_t step = 1; step <= steps; ++step) {
        // Weights and scalars both come from `map`, so a parameter the step ignored would show as
        // a difference from the plain orbit.
        state = orbit::mapstep<orbit::f>(state, map.weight, map.scalars);
        states.push_back(state);
    }
    return states;
}

// The first step at which two orbits differ, or 0.
std::int64_t firstDifference(const std::vector<orbit::Point3>& a, const std::vector<orbit::Point3>& b)
{
    // Steps count from 1, which leaves 0 free to mean no difference.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!sameBits(a[i], b[i]))
            return std::int64_t(i) + 1;
    // Where one orbit is only the beginning of the other, the first step it lacks is the answer:
    // lengths 3 and 5 give 4.
    return a.size() == b.size() ? 0 : std::int64_t(std::min(a.size(), b.size())) + 1;
}

TEST(MapFamily, TheDefaultMapIsTheWindowsMap)
{
    EXPECT_EQ(firstDifference(plainOrbit(PlainMap{}), walkedOrbit({})), 0);
    orbit::MapParameters standard;
    EXPECT_TRUE(standard.weight == orbit::butterflyWeights());
    EXPECT_EQ(standard.scalars.zshift, orbit::zshift);
}

TEST(MapFamily, EachParameterMakesTheOrbitItsFormulaSays)
{
    // The orbit of the defaults, against which each case must show a change.
    const std::vector<orbit::Point3> standard = plainOrbit(PlainMap{});
    for (const ParameterCase& c : parameterCases) {
        // A new reading for each case, so that one parameter alone departs from its default.
        orbit::MapReading reading;
        ASSERT_EQ(reading.assign(c.name, c.value), "") << c.name;
        const std::optional<double> value = orbit::readExact(c.value);
        ASSERT_TRUE(value) << c.value;
        PlainMap plain;
        c.set(plain, *value);
        const std::vector<orbit::Point3> expected = plainOrbit(plain);
        // Without this, a value too close to its default would let the two checks below pass even
        // if the engine ignored the parameter.
        EXPECT_NE(firstDifference(expected, standard), 0) << c.name << " changes nothing";
        EXPECT_EQ(firstDifference(walkedOrbit(reading.map()), expected), 0) << c.name << ", a picture's walk";
        EXPECT_EQ(firstDifference(steppedOrbit(reading.map()), expected), 0) << c.name << ", the window's step";
    }
}

// The window's run of another member plots that member's orbit, from its
// start, as a picture's walk does.
TEST(MapFamily, TheWindowsRunPlotsTheMember)
{
    orbit::MapReading reading;
    ASSERT_EQ(reading.assign("gain", "0.9"), "");
    ASSERT_EQ(reading.assign("x0", "0.1"), "");
    // The points of a picture's walk are the expected ones; the run's own must match them in
    // number, order and bits.
    std::vector<orbit::TwipsPoint> walked;
    orbit::walkOrbitAfter(
        0, orbit::stepsPerRun, orbit::standardView, reading.map(),
        [&](orbit::TwipsPoint at) { walked.push_back(at); }, [](std::int64_t) { return true; });

    orbit::PlotFields fields;
    recordingsurface surface;
    scriptedpump pump;
    orbit::plotRun(fields, surface, pump, reading.map());
    std::vector<orbit::TwipsPoint> plotted;
    // The surface records everything the run draws, so the orbit is picked out by kind and colour.
    for (const drawcall& call : surface.calls)
        if (call.what == drawcall::kind::point && call.colour == orbit::orbitColour)
            plotted.push_back({call.x, call.y});
    // Fatal on a mismatch, because the loop below indexes both lists by the length of one.
    ASSERT_EQ(plotted.size(), walked.size());
    for (std::size_t i = 0; i < walked.size(); ++i)
        ASSERT_TRUE(std::bit_cast<std::uint32_t>(plotted[i].x) == std::bit_cast<std::uint32_t>(walked[i].x) &&
                    std::bit_cast<std::uint32_t>(plotted[i].y) == std::bit_cast<std::uint32_t>(walked[i].y))
            << "step " << i + 1;
    EXPECT_TRUE(fields.weight == reading.map().weight);
}

// A map's text reads back as the same map, every parameter to the bit.
TEST(MapFamily, AMapsTextReadsBackAsTheMap)
{
    orbit::MapReading given;
    for (const ParameterCase& c : parameterCases)
        ASSERT_EQ(given.assign(c.name, c.value), "") << c.name;
    // A second value for a name already given is refused, even though the value itself is a valid
    // number.
    ASSERT_EQ(given.assign("w13", "0"), "w13 is given more than once");
    const std::string text = orbit::mapText(given.map());
    orbit::MapReading read;
    ASSERT_EQ(read.readText(text, "text"), "");
    // Compared by index through the engine's own list of names, so a parameter added to that list
    // is checked here too.
    for (std::size_t i = 0; i < orbit::parameterNames.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(orbit::parameterAt(read.map(), i)),
                  std::bit_cast<std::uint64_t>(orbit::parameterAt(given.map(), i)))
            << orbit::parameterNames[i];
    EXPECT_EQ(orbit::mapText(read.map()), text);
}

// What a map's text may hold, and what refuses it, with the line it is on.
TEST(MapFamily, AMapsTextIsReadStrictly)
{
    struct TextCase {
        const char* text;
        const char* refusal; // empty: read
    };
    const TextCase cases[] = {
        {"", ""},
        {"# nothing but a comment\n\n   \n", ""},
        {"gain = 0.9\n", ""},
        {"gain=0.9", ""},
        {"\tgain =\t0.9   # the gain\r\n", ""},
        {"mix = -0x1.999999999999ap-2\n", ""},
        {"gain = 0.9\ngain = 0.9\n", "m line 2: gain is given more than once"},
        {"gain 0.9\n", "m line 1: NAME = VALUE expected, not 'gain 0.9'"},
        {"\n\nGain = 0.9\n", "m line 3: the map has no parameter 'Gain'"},
        {"gain = 0.9 0.8\n", "m line 1: gain takes a finite number, not '0.9 0.8'"},
        {"gain = \n", "m line 1: gain takes a finite number, not ''"},
        {"gain = = 0.9\n", "m line 1: gain takes a finite number, not '= 0.9'"},
        {"gain = inf\n", "m line 1: gain takes a finite number, not 'inf'"},
        {"gain = 1e999\n", "m line 1: gain takes a finite number, not '1e999'"},
        {"gain = +0.9\n", "m line 1: gain takes a finite number, not '+0.9'"},
        {"gain = 0x\n", "m line 1: gain takes a finite number, not '0x'"},
        {"gain = 0x-1p0\n", "m line 1: gain takes a finite number, not '0x-1p0'"},
        {"w 11 = 1\n", "m line 1: the map has no parameter 'w 11'"},
        {"render = out.png\n", "m line 1: the map has no parameter 'render'"},
    };
    for (const TextCase& c : cases) {
        orbit::MapReading reading;
        const std::string why = reading.readText(c.text, "m");
        // An empty refusal needs its own branch: every string begins with the empty one, so the
        // prefix check below would accept any complaint.
        if (*c.refusal == '\0')
            EXPECT_EQ(why, "") << c.text;
        else
            EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << c.text << ": " << why;
    }
}

} // namespace
