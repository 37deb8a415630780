// How many exponentials a run and a walk evaluate. This binary links with
// --wrap=exp, so every call of exp from the engine comes through here.
#include "orbit/plotrun.h"
#include "orbit/standardview.h"
#include "orbit/walkorbit.h"

#include <gtest/gtest.h>

extern "C" double __real_exp(double);

namespace {

long exponentials = 0;

class nosurface {
public:
    void drawline(float, float, float, float, orbit::Colour) {}
    void drawpoint(float, float, orbit::Colour) {}
    void drawpoint(float, float) {}
    void printtext(std::string_view) {}
};

// Two per call of f and two calls of f per step, plus the pacing delay's
// three, which the compiler must neither fold nor drop.
TEST(Exponentials, SevenPerStepOfWhichThreeArePacing)
{
    orbit::PlotFields fields;
    nosurface surface;
    orbit::NoPump pump;
    exponentials = 0;
    orbit::plotRun(fields, surface, pump);
    EXPECT_EQ(exponentials, 7L * orbit::stepsPerRun);
}

// A walk evaluates each f's e^(10u) once, two a step, and no pacing.
TEST(Exponentials, TwoPerStepOfAWalk)
{
    exponentials = 0;
    orbit::walkOrbit(
        orbit::stepsPerRun, orbit::standardView, [](orbit::TwipsPoint) {}, [](std::int64_t) {});
    EXPECT_EQ(exponentials, 2L * orbit::stepsPerRun);
}

} // namespace

extern "C" double __wrap_exp(double u)
{
    ++exponentials;
    return __real_exp(u);
}
