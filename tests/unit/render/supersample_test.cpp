/*
 * Checks supersampled and smoothed pictures against pictures made in a different way. The first
 * test makes the request again at N times the scale, reduces each N by N block to one pixel itself
 * and demands the same colour; atNTimes makes that request and fineCounts its visits. The second
 * takes renderOrbit's whole picture as the standard for renderFinely on 1 and on 7 threads, and
 * for the strips that joined puts together. The last holds that a factor of 1 and a radius of 0
 * leave the picture as it was.
 */
#include "renderedpicture.h"

#include "render/drawwalk.h"
#include "render/placement.h"
#include "render/renderorbit.h"
#include "render/strips.h"
#include "render/supersample.h"

#include "shading/densitymap.h"
#include "shading/densityramp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using testpicture::qImage;
using testpicture::qSize;

picture::Size times(picture::Size size, int n) { return {size.width() * n, size.height() * n}; }

// The picture at N times the scale, the size and the pan, plain, as the
// test makes it.
render::RenderRequest atNTimes(const render::RenderRequest& request)
{
    const int n = request.supersample;
    render::RenderRequest fine = request;
    // The two options are turned off here, so that rendering the fine picture does not go through
    // the reduction it is there to check.
    fine.supersample = 1;
    fine.smooth = 0;
    fine.scale = request.scale * n;
    // The size comes from pictureSize and not from request.size, since some requests leave their
    // size unset. A 97 by 61 picture at 3 becomes 291 by 183, and its pan of 7, -3 becomes 21, -9.
    fine.size = times(render::pictureSize(request), n);
    fine.pan = picture::Point(request.pan.x() * n, request.pan.y() * n);
    fine.plain = true;
    return fine;
}

// The visits of each pixel of the picture at N times the scale.
std::vector<std::uint32_t> fineCounts(const render::RenderRequest& fine)
{
    const picture::Size size = render::pictureSize(fine);
    const orbit::ViewFields view = render::viewOf(fine);
    render::Placement place = render::centred(fine, size);
    // The bounds are walked with the same steps, skip, view and map as the count below, so the
    // picture is fitted to the very points that are counted.
    if (fine.fit)
        place = render::fittedTo(render::boundsWalk(fine.steps, fine.skip, view, fine.map), fine, size);
    shading::DensityMap visits(picture::Size(size.width(), size.height()),
                               canvas::PixelGrid(picture::Point(place.origin.x(), place.origin.y()), place.scale));
    render::countWalk(visits, fine.steps, fine.skip, view, fine.map);
    // A span owns nothing and visits ends with this function, so the counts are copied into the
    // vector returned.
    const std::span<std::uint32_t> cells = visits.cells();
    return {cells.begin(), cells.end()};
}

// Each pixel of a supersampled picture from its block of the picture at N
// times the scale: the orbit's red over black by the share of the block it
// covers, or the shade of the block's visits summed.
TEST(Supersample, EachPixelIsItsBlockOfThePictureAtNTimesTheScale)
{
    render::RenderRequest eqhist{.steps = 150'000, .size = {90, 70}, .plain = true, .density = true, .supersample = 3};
    eqhist.style.shade = shading::Shading::EqHist;
    const render::RenderRequest requests[] = {
        {.steps = 100'000, .scale = 0.1, .plain = true, .supersample = 2},
        {.steps = 60'000, .skip = 300, .theta = 25, .phi = -10, .scale = 0.3, .size = {97, 61}, .pan = {7, -3},
         .plain = true, .supersample = 3},
        {.steps = 80'000, .size = {64, 48}, .fit = true, .plain = true, .supersample = 8},
        {.steps = 200'000, .scale = 0.08, .plain = true, .density = true, .supersample = 4},
        {.steps = 100'000, .rho = 40, .size = {80, 50}, .fit = true, .plain = true, .density = true, .supersample = 5},
        eqhist,
    };
    for (const render::RenderRequest& request : requests) {
        SCOPED_TRACE(testing::Message() << request.supersample << (request.density ? " density" : " plain")
                                        << (request.fit ? " fitted" : ""));
        const int n = request.supersample;
        const QImage picture = qImage(render::renderOrbit(request));
        const picture::Size size = render::pictureSize(request);
        ASSERT_EQ(picture.size(), qSize(size));
        const render::RenderRequest fine = atNTimes(request);
        if (!request.density) {
            const QImage finer = qImage(render::renderOrbit(fine));
            ASSERT_EQ(finer.size(), qSize(times(size, n)));
            int covered = 0;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    int k = 0;
                    // Counts the block's pixels of exactly the orbit's red; each comparison adds 0
                    // or 1, so k runs from 0 to n * n.
                    for (int fy = y * n; fy < (y + 1) * n; ++fy)
                        for (int fx = x * n; fx < (x + 1) * n; ++fx)
                            k += finer.pixel(fx, fy) == qRgb(250, 0, 0);
                    covered += k > 0;
                    // Adding half of n * n before the division rounds to the nearest value. With n
                    // = 2 and k = 1 that is (250 + 2) / 4 = 63, and with k = 4 it is 1002 / 4 =
                    // 250, the full red.
                    const QRgb expected = qRgb((250 * k + n * n / 2) / (n * n), 0, 0);
                    ASSERT_EQ(picture.pixel(x, y), expected) << x << "," << y << ": " << k;
                }
            // Two black pictures would agree at every pixel, so some blocks must have been reached
            // by the orbit.
            EXPECT_GT(covered, 20);
            continue;
        }
        const std::vector<std::uint32_t> visits = fineCounts(fine);
        std::vector<std::uint32_t> summed(std::size_t(size.width()) * std::size_t(size.height()), 0);
        // Integer division finds the block: with n = 4, fine rows 0 to 3 add to row 0 and fine row
        // 4 begins row 1. The fine counts lie row by row, size.width() * n to a row.
        for (int fy = 0; fy < size.height() * n; ++fy)
            for (int fx = 0; fx < size.width() * n; ++fx)
                summed[std::size_t(fy / n) * std::size_t(size.width()) + std::size_t(fx / n)] +=
                    visits[std::size_t(fy) * std::size_t(size.width() * n) + std::size_t(fx)];
        // The largest count is that of a whole block, not of a fine pixel, since the shades are
        // scaled to the summed counts.
        const std::uint32_t most = *std::max_element(summed.begin(), summed.end());
        ASSERT_GT(most, 1u);
        const shading::DensityShades shades(most, request.style, summed);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const std::uint32_t count = summed[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)];
                // A count of 0 is no shade of the map but the black background.
                ASSERT_EQ(picture.pixel(x, y), count ? shades.colour(count) : qRgb(0, 0, 0))
                    << x << "," << y << ": " << count;
            }
    }
}

// Puts the strips under one another into one picture. This relies on renderInStrips handing them
// over from the top down, as top is just the sum of the heights so far.
QImage joined(const render::RenderRequest& request, int strips)
{
    QImage whole;
    int top = 0;
    render::renderInStrips(request, strips, [&](const picture::Image& strip) {
        // The picture is made when the first strip comes, because its format, which differs
        // between depths, is read from that strip.
        if (whole.isNull())
            whole = QImage(qSize(render::pictureSize(request)), testpicture::qtFormat(strip.format()));
        for (int y = 0; y < strip.height(); ++y)
            std::memcpy(whole.scanLine(top + y), strip.constScanLine(y), std::size_t(strip.bytesPerLine()));
        top += strip.height();
    });
    // The strips must add up to the exact height, with no row left over or given twice.
    EXPECT_EQ(top, whole.height());
    return whole;
}

// Supersampled or smoothed, in strips (each smoothed with the rows of its
// radius either side) or whole, on one thread or many: the same picture.
TEST(Supersample, TheSameInStripsAndOnAnyThreads)
{
    render::RenderRequest sixteen{.steps = 120'000, .size = {150, 100}, .fit = true, .density = true, .depth = 16,
                                  .supersample = 2, .smooth = 6};
    render::RenderRequest eqhist{.steps = 120'000, .scale = 0.1, .density = true, .smooth = 9};
    // Equalised shades depend on the counts of the whole picture, so strips shaded from their own
    // rows alone would not match it.
    eqhist.style.shade = shading::Shading::EqHist;
    const render::RenderRequest requests[] = {
        {.steps = 50'000, .theta = 30, .scale = 0.1, .background = render::Background::rgb(10, 20, 30), .supersample = 3},
        {.steps = 150'000, .scale = 0.12, .density = true, .supersample = 2, .smooth = 4},
        {.steps = 150'000, .skip = 1000, .scale = 0.12, .pan = {5, 9}, .density = true, .smooth = 32},
        sixteen,
        eqhist,
    };
    for (const render::RenderRequest& request : requests) {
        SCOPED_TRACE(testing::Message() << request.supersample << " smooth " << request.smooth);
        const QImage whole = qImage(render::renderOrbit(request));
        EXPECT_EQ(qImage(render::renderFinely(request, {}, 1)), whole);
        EXPECT_EQ(qImage(render::renderFinely(request, {}, 7)), whole);
        for (const int strips : {1, 3, 10})
            EXPECT_EQ(joined(request, strips), whole) << strips << " strips";
    }
}

// At 1 and 0, the options are no options.
TEST(Supersample, AtOneAndNoRadiusChangeNothing)
{
    for (const bool density : {false, true}) {
        const render::RenderRequest plain{.steps = 100'000, .scale = 0.2, .density = density};
        render::RenderRequest given = plain;
        given.supersample = 1;
        given.smooth = 0;
        // Asked apart from the pictures, since two equal pictures would not tell whether the finer
        // way had been taken.
        EXPECT_FALSE(render::drawnFinely(given));
        EXPECT_EQ(qImage(render::renderOrbit(given)), qImage(render::renderOrbit(plain)));
    }
}

} // namespace
