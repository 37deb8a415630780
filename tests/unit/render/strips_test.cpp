#include "render/renderorbit.h"
#include "render/strips.h"

#include "parallel/workcrew.h"

#include "orbit/standardview.h"
#include "orbit/walkorbit.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// The strips of a picture put together again.
QImage joined(const render::RenderRequest& request, int strips, const render::StripBudget& budget)
{
    QImage whole;
    int top = 0;
    render::renderInStrips(
        request, strips,
        [&](const QImage& strip) {
            if (whole.isNull())
                whole = QImage(render::pictureSize(request), strip.format());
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
    time.background = Qt::transparent;
    render::RenderRequest equalised{.steps = 30'000, .scale = 0.5, .density = true};
    equalised.style.shade = shading::Shading::EqHist;
    const render::RenderRequest requests[] = {
        {.steps = 30'000, .theta = 30, .phi = 40, .rho = 50},
        {.steps = 2'500'000, .density = true},
        equalised,
        depth,
        time,
        {.steps = 30'000, .skip = 100, .plain = true, .background = QColor(10, 20, 30)},
    };
    const render::StripBudget budgets[] = {
        {},
        {.threads = 1},
        {.keptBytes = 0},
        {.bandBytes = 1, .keptBytes = 0, .threads = 2},
    };
    parallel::WorkCrew one(1);
    for (const render::RenderRequest& request : requests) {
        const QImage whole = render::renderOrbit(request);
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
        EXPECT_TRUE(render::renderFromStates(request, states, one) == whole) << request.steps << " steps, from states";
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
