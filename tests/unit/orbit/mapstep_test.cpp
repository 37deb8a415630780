/*
 * Checks the squashing function and the map's step on their own, without a view or a surface. The
 * squashing is held against tanh and against its variant of one exponential. The step is then
 * checked by hand for two steps from the origin, and by its long-run behaviour over two million.
 * The long orbit is computed once, on first use, and read by the last two tests.
 */
#include "orbit/mapstep.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using orbit::f;
using orbit::mapstep;
using orbit::Point3;

constexpr double zshift = -0.1;

TEST(Squashing, MatchesTanhOfFiveU)
{
    EXPECT_EQ(f(0), 0.0);
    EXPECT_EQ(f(10), 1.0);
    EXPECT_EQ(f(-10), -1.0);
    EXPECT_NEAR(f(0.1), (std::exp(1.0) - 1) / (std::exp(1.0) + 1), 1e-16);
    EXPECT_NEAR(f(0.1), 0.46211715726, 1e-11);
    for (double u : {-0.3, -0.05, 0.02, 0.17, 0.6})
        EXPECT_NEAR(f(u), std::tanh(5 * u), 1e-15) << u;
}

// One exponential or two, the same number to the bit, far into both tails
// and where the exponential overflows.
TEST(Squashing, OneExponentialGivesTheBitsOfTwo)
{
    // e^(10u) overflows a double once u passes about 70.98, so the sweep to 80 crosses that point.
    // Comparing bits also lets equal NaNs match, which == would not.
    for (double u = -80; u <= 80; u += 0.0137)
        ASSERT_EQ(std::bit_cast<std::uint64_t>(orbit::fWithOneExp(u)), std::bit_cast<std::uint64_t>(f(u))) << u;
    for (double u : {0.0, -0.0, 1e-300, -1e-300, 70.0, 71.0, 72.0, -745.0, 1e308})
        EXPECT_EQ(std::bit_cast<std::uint64_t>(orbit::fWithOneExp(u)), std::bit_cast<std::uint64_t>(f(u))) << u;
}

TEST(MapStep, FirstStepsFromTheOrigin)
{
    const orbit::WeightTable weight = orbit::butterflyWeights();
    const Point3 first = mapstep({}, weight, zshift);
    // At the origin only z less the shift, 0.1, is not zero, so x and z each come from a single
    // weight and can be compared exactly.
    EXPECT_EQ(first.x, 0.1 * 4.238e-07);
    EXPECT_EQ(first.y, 0.0);
    EXPECT_EQ(first.z, 0.1 * 0.9997318963 + zshift);
    EXPECT_LT(first.z, 0.0);

    const Point3 second = mapstep(first, weight, zshift);
    EXPECT_LT(second.y, 0.0);
    // Two terms of like size add up here: about -1.8e-11 from z and -1.4e-11 from x less g.
    EXPECT_NEAR(second.y, -3e-11, 1e-11);
}

// One undisturbed orbit from the origin, shared by the tests below.
const std::vector<Point3>& orbitfromorigin()
{
    // Index n holds the state after step n + 1.
    static const std::vector<Point3> states = [] {
        const orbit::WeightTable weight = orbit::butterflyWeights();
        std::vector<Point3> out;
        out.reserve(2'000'000);
        Point3 state;
        for (int step = 1; step <= 2'000'000; ++step) {
            state = mapstep(state, weight, zshift);
            out.push_back(state);
        }
        return out;
    }();
    return states;
}

TEST(MapStep, OrbitStaysBoundedWithoutSettling)
{
    const auto& states = orbitfromorigin();
    long beyondaxis = 0;
    for (const Point3& s : states) {
        ASSERT_LT(std::abs(s.x), 1.3);
        ASSERT_LT(std::abs(s.y), 0.65);
        ASSERT_GT(s.z, -0.87);
        ASSERT_LT(s.z, 0.71);
        beyondaxis += std::abs(s.x) > 1;
    }
    // The share of steps with x beyond 1 either way: an orbit that settled on a point would give 0
    // or nearly 1, outside the bounds below.
    const double fraction = double(beyondaxis) / double(states.size());
    EXPECT_GT(fraction, 0.15);
    EXPECT_LT(fraction, 0.25);
}

TEST(MapStep, LeavesTheOriginSlowlyThenCirclesItsRange)
{
    const auto& states = orbitfromorigin();
    for (int step = 1; step <= 2000; ++step)
        ASSERT_LT(std::abs(states[step - 1].x), 0.01) << step;
    EXPECT_NEAR(states[1999].z, -0.04, 0.01);
    EXPECT_GT(std::abs(states[3999].x), 0.3);
}

} // namespace
