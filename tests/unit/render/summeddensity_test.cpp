// A motion-blurred density frame counts its sub-frames' walks into one map:
// one view is renderOrbit's picture, and the picture of several is of their
// summed counts alone, in whatever order they are counted.
#include "renderedpicture.h"

#include "render/renderorbit.h"
#include "render/summeddensity.h"

#include "shading/colourmaps.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

using testpicture::qImage;

struct densitycase {
    const char* name;
    render::RenderRequest request;
};

const densitycase cases[] = {
    {"log", {.steps = 30'000, .theta = 20, .size = picture::Size(200, 150), .density = true}},
    {"axes, linear",
     {.steps = 30'000, .scale = 0.2, .density = true, .style = {.shade = shading::Shading::Linear}}},
    {"sixteen bits", {.steps = 30'000, .phi = 40, .size = picture::Size(160, 120), .plain = true, .density = true,
                      .depth = 16}},
};

TEST(SummedDensity, OneViewIsItsRender)
{
    for (const densitycase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qImage(render::renderSummedDensity({c.request})), qImage(render::renderOrbit(c.request)));
    }
}

TEST(SummedDensity, CountsOfTheViewsAdd)
{
    render::RenderRequest request{.steps = 30'000, .size = picture::Size(200, 150), .plain = true, .density = true,
                                  .style = {.shade = shading::Shading::Linear}};
    render::RenderRequest other = request;
    other.theta = 30;
    render::RenderRequest third = request;
    third.phi = -10;
    const QImage both = qImage(render::renderSummedDensity({request, other, third}));
    EXPECT_EQ(qImage(render::renderSummedDensity({third, request, other})), both);
    EXPECT_EQ(qImage(render::renderSummedDensity({other, third, request})), both);
    // Each view adds points of its own.
    EXPECT_NE(both, qImage(render::renderOrbit(request)));
    EXPECT_NE(both, qImage(render::renderOrbit(other)));
}

} // namespace
