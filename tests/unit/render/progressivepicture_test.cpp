#include "render/progressivepicture.h"
#include "render/renderorbit.h"

#include "renderedpicture.h"

#include <gtest/gtest.h>

namespace {

// At each point of its walk, the growing picture is the one that
// renderOrbit draws of the steps walked so far, pixel for pixel, its points
// relayed to a thread of their own or taken where they are walked (as an
// animation's frames take them: a plain picture's then as bits).
TEST(ProgressivePicture, IsAtEveryPointThePictureOfTheStepsWalked)
{
    render::RenderRequest depth{.steps = 90'000, .skip = 5000, .theta = 25, .density = true};
    depth.style.by = shading::Colouring::Depth;
    render::RenderRequest time{.steps = 90'000, .density = true, .depth = 16};
    time.style.by = shading::Colouring::Time;
    render::RenderRequest equalised{.steps = 90'000, .scale = 0.5, .size = {700, 500}, .pan = {40, -30},
                                    .density = true};
    equalised.style.shade = shading::Shading::EqHist;
    for (const render::RenderRequest& request :
         {render::RenderRequest{.steps = 90'000, .phi = 40}, equalised, depth, time,
          render::RenderRequest{.steps = 90'000, .skip = 1000, .plain = true, .background = render::Background::rgb(20, 30, 40)}}) {
        for (const bool relayed : {true, false}) {
            render::ProgressivePicture growing(request, relayed);
            for (const std::int64_t steps : {3'000, 40'000, 90'000}) {
                ASSERT_NO_THROW(growing.walkTo(steps, [](std::int64_t) {}));
                render::RenderRequest sofar = request;
                sofar.steps = steps;
                sofar.skip = std::min(request.skip, steps);
                EXPECT_TRUE(testpicture::qImage(growing.picture()) == testpicture::qImage(render::renderOrbit(sofar)))
                    << steps << " steps, relayed " << relayed;
            }
        }
    }
}

} // namespace
