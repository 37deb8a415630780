/*
 * Tests the orbit walk that needs no window: it hands each projected point to one callback and its
 * progress to another. The first test ties it to the pinned end point and hash that the window's
 * run is held to as well. The others cover the two ways a walk stops early, by a throw from the
 * progress callback and by a floating-point fault.
 */
#include "errors/errors.h"
#include "orbit/plotrun.h"
#include "orbit/runtimefault.h"
#include "orbit/standardview.h"
#include "orbit/walkorbit.h"
#include "pinnedorbit.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

namespace {

// A walk in the window's view draws the window's run, bit for bit.
TEST(WalkOrbit, DrawsTheRunsOrbitBitForBit)
{
    pinned::orbithash hash;
    orbit::TwipsPoint last;
    long points = 0;
    EXPECT_NO_THROW(orbit::walkOrbit(
        orbit::stepsPerRun, orbit::standardView,
        [&](orbit::TwipsPoint at) {
            hash.add(at.x, at.y);
            last = at;
            ++points;
        },
        [](std::int64_t) {}));
    EXPECT_EQ(points, orbit::stepsPerRun);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(last.x), pinned::lastx);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(last.y), pinned::lasty);
    EXPECT_EQ(hash.result(), pinned::runhash);
}

// Progress is told every chunk and after the last step; its throw stops
// the walk there and comes out of it.
TEST(WalkOrbit, TellsEveryChunkAndStopsWhenCalledOff)
{
    // With chunks of 1000 the callback hears 1000, then throws at 2000. Both lists are checked
    // afterwards to show that no step beyond the 2000th was plotted.
    std::vector<std::int64_t> told;
    long points = 0;
    EXPECT_THROW(orbit::walkOrbit(
                     2500, orbit::standardView, [&](orbit::TwipsPoint) { ++points; },
                     [&](std::int64_t done) {
                         told.push_back(done);
                         if (done >= 2000)
                             throw orbitplot::Interrupted();
                     },
                     1000),
                 orbitplot::Interrupted);
    EXPECT_EQ(told, (std::vector<std::int64_t>{1000, 2000}));
    EXPECT_EQ(points, 2000);

    // The same walk left to finish also reports its short last chunk, 500 steps after 2000.
    told.clear();
    EXPECT_NO_THROW(orbit::walkOrbit(
        2500, orbit::standardView, [](orbit::TwipsPoint) {},
        [&](std::int64_t done) { told.push_back(done); }, 1000));
    EXPECT_EQ(told, (std::vector<std::int64_t>{1000, 2000, 2500}));
}

TEST(WalkOrbit, AViewThatOverflowsIsAFaultBeforeItsPointIsPlotted)
{
    orbit::ViewFields view = orbit::standardView;
    // The scale itself is a valid double; it is the projected coordinate that no longer fits, so
    // the fault comes in step 1 and no point reaches the callback.
    view.xscale = 1e300;
    long points = 0;
    try {
        orbit::walkOrbit(10, view, [&](orbit::TwipsPoint) { ++points; }, [](std::int64_t) {});
        FAIL() << "the walk finished";
    } catch (const orbit::RuntimeFault& fault) {
        EXPECT_NE(std::string(fault.what()).find("step 1: floating-point overflow"), std::string::npos)
            << fault.what();
    }
    EXPECT_EQ(points, 0);
}

} // namespace
