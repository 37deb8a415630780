/*
 * Checks the orbit's rotations and its projection to the screen against hand-worked values. Each
 * table row carries a function pointer or a state together with its expected result, and one
 * parameterised body runs all the rows of its table. Rows at 0 degrees must match exactly, while
 * those at 90 degrees get a small tolerance, whose cause the separate residue test pins down.
 */
#include "orbit/view.h"

#include <gtest/gtest.h>

namespace {

using orbit::Point3;

using transform = void (*)(double, double, double, double, double&, double&, double&);

struct transformcase {
    const char* name;
    transform apply;
    double angle;
    Point3 in;
    Point3 expected;
    double tolerance; // 0: exact

    friend void PrintTo(const transformcase& c, std::ostream* os) { *os << c.name; }
};

class Transforms : public testing::TestWithParam<transformcase> {};

TEST_P(Transforms, DeliverThroughTheOutputs)
{
    const transformcase& c = GetParam();
    // Starting from 99, an output that a transform leaves unwritten cannot pass for an expected
    // value.
    Point3 out{99, 99, 99};
    c.apply(c.angle, c.in.x, c.in.y, c.in.z, out.x, out.y, out.z);
    if (c.tolerance == 0) {
        EXPECT_EQ(out, c.expected);
    } else {
        EXPECT_NEAR(out.x, c.expected.x, c.tolerance);
        EXPECT_NEAR(out.y, c.expected.y, c.tolerance);
        EXPECT_NEAR(out.z, c.expected.z, c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AtZeroAndNinety, Transforms,
    testing::Values(
        transformcase{"y_at_0_is_identity", orbit::rotateabouty, 0, {0.3, -0.2, 0.7}, {0.3, -0.2, 0.7}, 0},
        transformcase{"z_at_0_is_identity", orbit::rotateaboutz, 0, {0.3, -0.2, 0.7}, {0.3, -0.2, 0.7}, 0},
        transformcase{"x_at_0_exchanges_y_and_z", orbit::rotateaboutx, 0, {0.3, -0.2, 0.7}, {0.3, 0.7, -0.2}, 0},
        transformcase{"z_at_90_turns_x_to_minus_y", orbit::rotateaboutz, 90, {1, 0, 0}, {0, -1, 0}, 1e-11},
        transformcase{"y_at_90_turns_x_to_minus_z", orbit::rotateabouty, 90, {1, 0, 0}, {0, 0, -1}, 1e-11},
        transformcase{"x_at_90_is_a_reflection", orbit::rotateaboutx, 90, {0, 1, 0}, {0, 1, 0}, 1e-11}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Transforms, ElevenDecimalPiLeavesAResidue)
{
    double x, y, z;
    orbit::rotateaboutz(90, 1, 0, 0, x, y, z);
    // Pi cut after eleven decimals is about 9.8e-12 short, so 90 degrees misses the right angle by
    // half that, and its cosine is about 4.9e-12 rather than 0.
    EXPECT_NE(x, 0.0);
    EXPECT_NEAR(x, 5e-12, 2e-12);
    EXPECT_EQ(z, 0.0);
}

struct projectioncase {
    Point3 state;
    orbit::TwipsPoint expected;
};

class Projection : public testing::TestWithParam<projectioncase> {};

TEST_P(Projection, ShowsXAcrossAndZUpwards)
{
    // Screen y grows downwards, so z is subtracted: z = 0.5 gives 7500 - 0.5 * 8000 = 3500. The
    // state's y does not show.
    const orbit::ViewFields view{.xoff = 12000, .yoff = 7500, .xscale = 8000, .yscale = 8000};
    EXPECT_EQ(orbit::projectPoint(GetParam().state, view), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(StandardView, Projection,
                         testing::Values(projectioncase{{0, 0, 0}, {12000, 7500}},
                                         projectioncase{{0, 0, 0.5}, {12000, 3500}},
                                         projectioncase{{-1, 0, 0}, {4000, 7500}},
                                         projectioncase{{0, 0.4, 0}, {12000, 7500}}));

} // namespace
