#include "orbit/plotrun.h"
#include "orbit/runtimefault.h"
#include "pinnedorbit.h"
#include "recordingsurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>

namespace {

using orbit::stepsPerRun;

constexpr orbit::Colour axis{50, 210, 0};
constexpr orbit::Colour red{250, 0, 0};

class PlotRun : public testing::Test {
protected:
    orbit::PlotFields fields;
    recordingsurface surface;
    scriptedpump pump;
    orbit::Plotter<recordingsurface, scriptedpump> runs{fields, surface, pump};

    void run() { runs.plotRun(); }

    // Checks the axes at `at` and returns the index after them.
    size_t expectaxes(size_t at)
    {
        EXPECT_EQ(surface.calls[at].what, drawcall::kind::line);
        EXPECT_EQ(surface.calls[at].colour, axis);
        EXPECT_EQ(surface.calls[at].x, 4000);
        EXPECT_EQ(surface.calls[at].y, 7500);
        EXPECT_EQ(surface.calls[at].x2, 20000);
        EXPECT_EQ(surface.calls[at].y2, 7500);
        EXPECT_EQ(surface.calls[at + 1].what, drawcall::kind::line);
        EXPECT_EQ(surface.calls[at + 1].colour, axis);
        EXPECT_EQ(surface.calls[at + 1].x, 12000);
        EXPECT_EQ(surface.calls[at + 1].y, 15500);
        EXPECT_EQ(surface.calls[at + 1].x2, 12000);
        EXPECT_EQ(surface.calls[at + 1].y2, -500);
        return at + 2;
    }

    // Checks `count` red points from `at` and returns the index after them.
    size_t expectorbit(size_t at, size_t count)
    {
        size_t red_points = 0;
        for (size_t i = at; i < at + count && i < surface.calls.size(); ++i)
            red_points += surface.calls[i].what == drawcall::kind::point && surface.calls[i].colour == red;
        EXPECT_EQ(red_points, count);
        return at + count;
    }

    // The pinned hash of `count` points from `at`.
    std::uint64_t hashof(size_t at, size_t count) const
    {
        pinned::orbithash hash;
        for (size_t i = at; i < at + count; ++i)
            hash.add(surface.calls[i].x, surface.calls[i].y);
        return hash.result();
    }

    // Checks the marker and "end" at `at` and returns the index after them.
    size_t expectend(size_t at)
    {
        EXPECT_EQ(surface.calls.at(at).what, drawcall::kind::point);
        EXPECT_FALSE(surface.calls.at(at).colour.has_value());
        EXPECT_EQ(surface.calls.at(at).x, 200);
        EXPECT_EQ(surface.calls.at(at).y, 7000);
        EXPECT_EQ(surface.calls.at(at + 1).what, drawcall::kind::text);
        EXPECT_EQ(surface.calls.at(at + 1).text, "end");
        return at + 2;
    }
};

TEST_F(PlotRun, DrawsAxesTheWholeOrbitThenTheEndMarker)
{
    run();
    ASSERT_EQ(surface.calls.size(), 2 + stepsPerRun + 2u);
    size_t next = expectaxes(0);
    EXPECT_NEAR(surface.calls[next].x, 12000, 1);
    EXPECT_NEAR(surface.calls[next].y, 7500, 1);
    next = expectorbit(next, stepsPerRun);
    expectend(next);

    EXPECT_EQ(fields.nstep, stepsPerRun + 1);
    EXPECT_EQ(fields.npace, 3);
    EXPECT_EQ(fields.ipace, 4);
    EXPECT_EQ(pump.calls, stepsPerRun);
}

TEST_F(PlotRun, OrbitFillsItsBoundsWithoutSettling)
{
    run();
    std::set<std::pair<int, int>> pixels;
    for (size_t i = 2; i < 2 + stepsPerRun; ++i) {
        const drawcall& p = surface.calls[i];
        ASSERT_LT(std::abs(p.x - 12000), 1.3 * 8000);
        ASSERT_GT(p.y, 7500 - 0.71 * 8000);
        ASSERT_LT(p.y, 7500 + 0.87 * 8000);
        if (i >= 2 + stepsPerRun / 2)
            pixels.emplace(int(std::floor(p.x / 15)), int(std::floor(p.y / 15)));
    }
    EXPECT_GT(pixels.size(), 100'000u);
}

TEST_F(PlotRun, OrbitIsBitwiseTheSame)
{
    run();
    const drawcall& last = surface.calls[1 + stepsPerRun];
    EXPECT_EQ(std::bit_cast<std::uint32_t>(last.x), pinned::lastx) << last.x;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(last.y), pinned::lasty) << last.y;
    EXPECT_EQ(hashof(2, stepsPerRun), pinned::runhash);
}

TEST_F(PlotRun, SecondRunDrawsTheSamePictureAgain)
{
    run();
    run();
    ASSERT_EQ(surface.calls.size(), 2 * (2 + stepsPerRun + 2u));
    const size_t half = surface.calls.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        ASSERT_EQ(surface.calls[i].x, surface.calls[half + i].x) << i;
        ASSERT_EQ(surface.calls[i].y, surface.calls[half + i].y) << i;
    }
}

TEST_F(PlotRun, StartDuringARunNestsAndCutsTheOuterRunShort)
{
    constexpr long k = 1000;
    bool nested = false;
    pump.script = [&](long call) {
        if (call == k && !nested) {
            nested = true;
            run();
        }
    };
    run();

    size_t next = expectaxes(0);
    next = expectorbit(next, k - 1);
    const size_t nestedstart = next;
    next = expectaxes(next);
    next = expectorbit(next, stepsPerRun);
    next = expectend(next);
    // The interrupted run finishes its own step k, then finds nstep past the end.
    const drawcall& own = surface.calls.at(next);
    EXPECT_EQ(own.colour, red);
    EXPECT_EQ(own.x, surface.calls[nestedstart + 2 + (k - 1)].x);
    EXPECT_EQ(own.y, surface.calls[nestedstart + 2 + (k - 1)].y);
    next = expectend(next + 1);
    EXPECT_EQ(next, surface.calls.size());
    EXPECT_EQ(fields.nstep, stepsPerRun + 2);
}

// Every Start nests inside the run before it, a hundred thousand deep: far
// beyond what frames on the stack would survive.
TEST_F(PlotRun, AHundredThousandNestedRunsLeaveTheOnePicture)
{
    constexpr long nested = 100'000;
    long begun = 0;
    size_t deepest = 0;
    pump.script = [&](long) {
        if (begun < nested) {
            ++begun;
            run();
        }
        deepest = std::max(deepest, runs.inProgress());
    };
    run();
    EXPECT_EQ(deepest, size_t(nested + 1));
    EXPECT_EQ(runs.inProgress(), 0u);

    // Every run's axes, then the innermost run's whole orbit and end.
    size_t next = 0;
    for (long i = 0; i <= nested; ++i)
        next = expectaxes(next);
    const size_t orbitstart = next;
    next = expectend(expectorbit(next, stepsPerRun));
    EXPECT_EQ(hashof(orbitstart, stepsPerRun), pinned::runhash);
    // Each interrupted run stood at its first pump: it plots the orbit's
    // first point, then its end.
    for (long i = 0; i < nested; ++i) {
        ASSERT_EQ(surface.calls.at(next).x, surface.calls[orbitstart].x) << i;
        ASSERT_EQ(surface.calls.at(next).y, surface.calls[orbitstart].y) << i;
        next = expectend(next + 1);
    }
    EXPECT_EQ(next, surface.calls.size());
    EXPECT_EQ(fields.nstep, stepsPerRun + 1 + nested);
    // Each interrupted run goes on with its pump before its step, so that
    // the window answers while a hundred thousand runs unwind.
    EXPECT_EQ(pump.calls, nested + stepsPerRun + nested);
}

TEST_F(PlotRun, EndingMidRunDrawsNothingMore)
{
    constexpr long k = 300;
    pump.script = [&](long call) {
        if (call == k)
            pump.end();
    };
    run();
    EXPECT_EQ(expectorbit(expectaxes(0), k - 1), surface.calls.size());
}

TEST_F(PlotRun, EndingInsideANestedRunEndsEveryRun)
{
    bool nested = false;
    pump.script = [&](long call) {
        if (call == 10 && !nested) {
            nested = true;
            run();
        }
        if (call == 20)
            pump.end();
    };
    run();
    // 9 outer points, the nested axes and its 9 points before its tenth pump.
    EXPECT_EQ(expectorbit(expectaxes(expectorbit(expectaxes(0), 9)), 9), surface.calls.size());
}

struct faultcase {
    const char* name;
    void (*inject)(orbit::PlotFields&);
    const char* message;
    long pointsdrawn; // by the run, all before the faulty step

    friend void PrintTo(const faultcase& c, std::ostream* os) { *os << c.name; }
};

class PlotRunFault : public PlotRun, public testing::WithParamInterface<faultcase> {};

// The fault is injected through the fields in the pump before step 100.
TEST_P(PlotRunFault, EndsTheRunBeforeDrawingTheFaultyStep)
{
    pump.script = [&](long call) {
        if (call == 100)
            GetParam().inject(fields);
    };
    try {
        run();
        FAIL() << "the run finished";
    } catch (const orbit::RuntimeFault& fault) {
        EXPECT_NE(std::string(fault.what()).find(GetParam().message), std::string::npos) << fault.what();
    }
    EXPECT_EQ(surface.calls.size(), 2u + GetParam().pointsdrawn);
}

INSTANTIATE_TEST_SUITE_P(
    Injected, PlotRunFault,
    testing::Values(
        faultcase{"projection_overflows_a_float", [](orbit::PlotFields& f) { f.view.xscale = 1e300; },
                  "step 100: floating-point overflow", 99},
        faultcase{"product_overflows_a_double", [](orbit::PlotFields& f) { f.weight(3, 3) = 1e308; },
                  "step 100: floating-point overflow", 99},
        // x jumps to 1e9, and the next step's exp(10 x) overflows.
        faultcase{"state_overflows_exp", [](orbit::PlotFields& f) { f.weight(1, 3) = 1e10; },
                  "step 101: floating-point overflow", 100},
        // x falls past -1.8e307 with the picture squeezed to a point; the
        // step's first fault is 10 x inside f overflowing to -infinity, which
        // exp turns into a harmless 0. That overflow is named, not the
        // invalid operations that follow it in the same step.
        faultcase{"overflow_that_leaves_no_trace",
                  [](orbit::PlotFields& f) {
                      f.weight(1, 3) = -1.79e308;
                      f.view.xscale = 1e-300;
                      f.view.yscale = 1e-300;
                  },
                  "step 102: floating-point overflow", 101},
        faultcase{"infinite_field", [](orbit::PlotFields& f) { f.view.yoff = INFINITY; }, "step 100: floating-point overflow", 99},
        faultcase{"not_a_number_field", [](orbit::PlotFields& f) { f.view.xoff = NAN; }, "step 100: invalid", 99},
        faultcase{"step_counter_overflows", [](orbit::PlotFields& f) { f.nstep = INT32_MAX; }, "counter nstep", 100}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
