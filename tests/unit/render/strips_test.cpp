#include "render/framemaker.h"
#include "render/keptstates.h"
#include "render/renderorbit.h"
#include "render/strips.h"

#include "parallel/workcrew.h"

#include "orbit/standardview.h"
#include "orbit/walkorbit.h"

#include "renderedpicture.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The strips of a picture put together again.
QImage joined(const render::RenderRequest& request, int strips, const render::StripBudget& budget)
{
    QImage whole;
    int top = 0;
    render::renderInStrips(
        request, strips,
        [&](const picture::Image& picture) {
            const QImage strip = testpicture::qImage(picture);
            if (whole.isNull())
                whole = QImage(testpicture::qSize(render::pictureSize(request)), strip.format());
            for (int y = 0; y < strip.height(); ++y)
                std::memcpy(whole.scanLine(top + y), strip.constScanLine(y), std::size_t(strip.bytesPerLine()));
            top += strip.height();
        },
        {}, budget);
    EXPECT_EQ(top, whole.height());
    return whole;
}

// However it is drawn in strips (its points kept and sorted into them, or
// walked again for every crew of strips or for every strip; on one thread
// or on many), a picture is the picture drawn whole, pixel for pixel.
TEST(Strips, MakeThePictureDrawnWhole)
{
    render::RenderRequest depth{.steps = 30'000, .size = {300, 200}, .fit = true, .density = true};
    depth.style.by = shading::Colouring::Depth;
    render::RenderRequest time{.steps = 30'000, .skip = 500, .theta = 20, .density = true};
    time.style.by = shading::Colouring::Time;
    time.depth = 16;
    time.background = render::Background::transparent();
    render::RenderRequest equalised{.steps = 30'000, .scale = 0.5, .density = true};
    equalised.style.shade = shading::Shading::EqHist;
    const render::RenderRequest requests[] = {
        {.steps = 30'000, .theta = 30, .phi = 40, .rho = 50},
        {.steps = 2'500'000, .density = true},
        equalised,
        depth,
        time,
        {.steps = 30'000, .skip = 100, .plain = true, .background = render::Background::rgb(10, 20, 30)},
    };
    const render::StripBudget budgets[] = {
        {},
        {.threads = 1},
        {.keptBytes = 0},
        {.bandBytes = 1, .keptBytes = 0, .threads = 2},
    };
    parallel::WorkCrew one(1);
    for (const render::RenderRequest& request : requests) {
        const QImage whole = testpicture::qImage(render::renderOrbit(request));
        for (const render::StripBudget& budget : budgets) {
            const QImage strips = joined(request, 5, budget);
            EXPECT_TRUE(strips == whole) << request.steps << " steps, density " << request.density << ", kept bytes "
                                         << budget.keptBytes << ", band bytes " << budget.bandBytes;
        }
        // And from the orbit's states, projected as one band takes them.
        std::vector<orbit::Point3> states;
        orbit::walkOrbitAfter(
            request.skip, request.steps, orbit::standardView, request.map,
            [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t) { states.push_back(state); },
            [](std::int64_t) {});
        EXPECT_TRUE(testpicture::qImage(render::renderFromStates(request, states, one)) == whole) << request.steps << " steps, from states";
    }
}

// The explorer's frames, drawn on many threads into pictures and sorts that
// are used again from frame to frame, are the renders of their requests,
// pixel for pixel, whatever kind of picture came before; and a frame still
// held is never drawn into again.
TEST(FrameMaker, FramesAreTheRendersFrameAfterFrame)
{
    constexpr std::int64_t steps = 200'000;
    constexpr std::int64_t skip = 1'000;
    render::RenderRequest depth{.steps = steps, .skip = skip, .theta = 15, .density = true};
    depth.style.by = shading::Colouring::Depth;
    render::RenderRequest time{.steps = steps, .skip = skip, .density = true, .background = render::Background::transparent()};
    time.style.by = shading::Colouring::Time;
    render::RenderRequest fine{.steps = steps, .skip = skip, .phi = 30, .density = true};
    fine.depth = 16;
    render::RenderRequest equalised{.steps = steps, .skip = skip, .scale = 0.5, .density = true};
    equalised.style.shade = shading::Shading::EqHist;
    const render::RenderRequest requests[] = {
        {.steps = steps, .skip = skip},
        {.steps = steps, .skip = skip, .density = true},
        time,
        {.steps = steps, .skip = skip, .theta = 30, .phi = 40, .rho = 50, .plain = true,
         .background = render::Background::rgb(10, 20, 30)},
        equalised,
        fine,
        depth,
        {.steps = steps / 2, .skip = skip, .scale = 2, .size = {400, 300}, .pan = {-150, 80}},
    };
    render::KeptStates kept(steps, skip);
    kept.walkTo(steps, [](std::int64_t) {});
    render::FrameMaker maker(4);
    std::vector<QImage> held;
    // Each frame let go before the next, then each held.
    for (int round = 0; round < 3; ++round) {
        for (const render::RenderRequest& request : requests) {
            const QImage frame = testpicture::qImage(maker.frame(request, kept));
            EXPECT_TRUE(frame == testpicture::qImage(render::renderOrbit(request)))
                << "round " << round << ", " << request.steps << " steps, density " << request.density;
            if (round == 2)
                held.push_back(frame);
        }
    }
    for (std::size_t i = 0; i < held.size(); ++i)
        EXPECT_TRUE(held[i] == testpicture::qImage(render::renderOrbit(requests[i]))) << "held frame " << i;
}

// The frames of a drag, each a small turn from the last, whose pixels go
// straight into the bands where the last frame's fell, are the renders of
// their views; so is a frame whose view jumps far after them, whose
// pixels no longer fit where the last ones fell.
TEST(FrameMaker, FramesOfADragAreTheRenders)
{
    constexpr std::int64_t steps = 200'000;
    render::KeptStates kept(steps, 0);
    kept.walkTo(steps, [](std::int64_t) {});
    for (const bool density : {false, true}) {
        render::FrameMaker maker(4);
        render::RenderRequest view{.steps = steps, .theta = 10, .phi = 5, .density = density};
        for (int move = 0; move < 6; ++move) {
            view.theta += 0.5;
            view.pan = {move * 3, -move * 2};
            if (move == 5) {
                view.phi = 80;
                view.scale = 2.5;
            }
            EXPECT_TRUE(testpicture::qImage(maker.frame(view, kept)) == testpicture::qImage(render::renderOrbit(view)))
                << "move " << move << ", density " << density;
        }
    }
}

// A picture is drawn in strips only above 32 million pixels, and then in
// strips of at most 32 million that a crew of threads draws at once within
// the budget.
TEST(Strips, AreAsManyAsTheBudgetNeeds)
{
    EXPECT_EQ(render::stripsFor({.size = {5000, 6000}}), 1);
    EXPECT_EQ(render::stripsFor({.size = {40000, 30000}}, {.bandBytes = std::size_t(1) << 30, .threads = 1}), 36);
    EXPECT_EQ(render::stripsFor({.size = {40000, 30000}, .density = true},
                                {.bandBytes = std::size_t(1) << 30, .threads = 8}),
              72);
    // At least a row a strip.
    EXPECT_EQ(render::stripsFor({.size = {65535, 1000}}, {.bandBytes = 1, .threads = 1}), 1000);
}

} // namespace
