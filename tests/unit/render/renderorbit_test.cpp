/*
 * Checks renderOrbit from outside: the picture's size follows the scale, and an exception from the
 * progress callback ends a long render early.
 */
#include "render/renderorbit.h"

#include "renderedpicture.h"
#include "testgeometry.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RenderOrbit, DrawsTheFrameAtItsScale)
{
    struct framecase {
        double scale;
        QSize size;
    };
    // The size is the frame's times the scale, so a half gives 760 by 540, but a side never
    // shrinks below one pixel, as 0.0001 shows.
    for (const framecase c : {framecase{1, geometry::renderframe}, framecase{0.5, {760, 540}},
                              framecase{1.25, {1900, 1350}}, framecase{0.0001, {1, 1}}}) {
        const QImage picture = testpicture::qImage(render::renderOrbit({.steps = 1000, .scale = c.scale}));
        EXPECT_EQ(picture.size(), c.size) << c.scale;
    }
}

// Whatever progress throws calls the render off and comes out of it.
TEST(RenderOrbit, ProgressThatThrowsCallsItOff)
{
    struct calledoff {};
    for (const bool density : {false, true}) {
        // Keeps the count from the call that threw: still 0 if progress was never told of a step,
        // and below the total if the walk was cut short.
        std::int64_t told = 0;
        EXPECT_THROW(render::renderOrbit({.steps = 100'000'000, .density = density},
                                         [&](std::int64_t done, std::int64_t) {
                                             told = done;
                                             throw calledoff{};
                                         }),
                     calledoff);
        EXPECT_GT(told, 0);
        EXPECT_LT(told, 100'000'000);
    }
}

} // namespace
