// A stereo picture is its two eyes' own pictures: each the request's view
// turned about theta's axis by half the eye angle, drawn alone, then put
// together channel by channel or side by side.
#include "renderedpicture.h"

#include "render/framemaker.h"
#include "render/navigation.h"
#include "render/keptstates.h"
#include "render/renderorbit.h"
#include "render/stereo.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <cstring>

namespace {

using testpicture::qImage;

// The picture of one eye, made here: the request's theta less (left) or
// more (right) by half the eye angle, and no stereo.
QImage eyePicture(render::RenderRequest request, bool left)
{
    const double half = request.stereo.eyeAngle / 2;
    request.theta = left ? request.theta - half : request.theta + half;
    request.stereo = {};
    return qImage(render::renderOrbit(request));
}

// Each pixel's channels as 16 bits, whatever the format.
QRgba64 at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y).rgba64();
}

// The stereo picture against the eyes' own: an anaglyph's red the left
// eye's and its green, blue and alpha the right's; side by side the halves
// are the eyes' bytes.
void expectEyes(const QImage& stereo, const render::RenderRequest& request)
{
    const QImage left = eyePicture(request, true);
    const QImage right = eyePicture(request, false);
    ASSERT_EQ(left.format(), right.format());
    ASSERT_EQ(stereo.format(), left.format());
    ASSERT_NE(left, right) << "the eyes see alike";
    if (request.stereo.layout == render::StereoLayout::Anaglyph) {
        ASSERT_EQ(stereo.size(), left.size());
        for (int y = 0; y < stereo.height(); ++y)
            for (int x = 0; x < stereo.width(); ++x) {
                const QRgba64 made = at(stereo, x, y), l = at(left, x, y), r = at(right, x, y);
                ASSERT_EQ(made.red(), l.red()) << x << "," << y;
                ASSERT_EQ(made.green(), r.green()) << x << "," << y;
                ASSERT_EQ(made.blue(), r.blue()) << x << "," << y;
                ASSERT_EQ(made.alpha(), r.alpha()) << x << "," << y;
            }
        return;
    }
    ASSERT_EQ(stereo.size(), QSize(2 * left.width(), left.height()));
    const bool cross = request.stereo.layout == render::StereoLayout::Cross;
    const QImage& first = cross ? right : left;
    const QImage& second = cross ? left : right;
    const std::size_t half = std::size_t(left.width()) * std::size_t(left.depth() / 8);
    for (int y = 0; y < stereo.height(); ++y) {
        ASSERT_EQ(std::memcmp(stereo.constScanLine(y), first.constScanLine(y), half), 0) << "row " << y;
        ASSERT_EQ(std::memcmp(stereo.constScanLine(y) + half, second.constScanLine(y), half), 0) << "row " << y;
    }
}

struct stereocase {
    const char* name;
    render::RenderRequest request;
};

const stereocase cases[] = {
    {"plain", {.steps = 20'000, .theta = 10, .phi = 5, .scale = 0.25, .plain = true}},
    {"axes", {.steps = 20'000, .scale = 0.25}},
    {"density", {.steps = 40'000, .theta = -20, .size = picture::Size(200, 120), .density = true}},
    {"sixteen bits", {.steps = 40'000, .size = picture::Size(160, 100), .density = true, .depth = 16}},
    {"transparent", {.steps = 20'000, .scale = 0.2, .background = render::Background::transparent()}},
    {"coloured", {.steps = 20'000, .rho = 30, .scale = 0.2, .background = render::Background::rgb(0x20, 0x30, 0x40)}},
};

TEST(Stereo, IsTheTwoEyesOwnPictures)
{
    using render::StereoLayout;
    for (const stereocase& c : cases)
        for (const StereoLayout layout : {StereoLayout::Anaglyph, StereoLayout::SideBySide, StereoLayout::Cross})
            for (const double eye : {4.0, 11.5}) {
                if (layout == StereoLayout::Anaglyph && c.request.background.alpha() < 255)
                    continue; // refused by the command line
                render::RenderRequest request = c.request;
                request.stereo = {.layout = layout, .eyeAngle = eye};
                SCOPED_TRACE(std::string(c.name) + ", " + std::string(render::stereoName(layout)) + ", " +
                             std::to_string(eye));
                expectEyes(qImage(render::renderOrbit(request)), request);
                // As an animation's frames make it, from kept states.
                render::KeptStates kept(request.steps, 0, request.map);
                kept.walkTo(request.steps, [](std::int64_t) {});
                for (const int threads : {1, 3}) {
                    render::FrameMaker maker(threads);
                    expectEyes(qImage(maker.frame(request, kept)), request);
                }
            }
}

// Fitted, both eyes take one scale and place, and hold all of both views.
TEST(Stereo, FitsBothEyesAlike)
{
    const render::RenderRequest request{.steps = 20'000, .theta = 40, .size = picture::Size(240, 160), .fit = true,
                                        .plain = true,
                                        .stereo = {.layout = render::StereoLayout::SideBySide, .eyeAngle = 30}};
    const QImage made = qImage(render::renderOrbit(request));
    ASSERT_EQ(made.size(), QSize(480, 160));
    render::KeptStates kept(request.steps, 0, request.map);
    kept.walkTo(request.steps, [](std::int64_t) {});
    render::FrameMaker maker(1);
    const render::RenderRequest fitted = render::fittedStereo(request, maker.bounds(render::eyeOf(request, render::Eye::Left), kept),
                                                              maker.bounds(render::eyeOf(request, render::Eye::Right), kept));
    EXPECT_FALSE(fitted.fit);
    EXPECT_EQ(fitted.stereo.layout, request.stereo.layout);
    EXPECT_EQ(fitted.theta, request.theta);
    EXPECT_EQ(made, qImage(render::renderOrbit(fitted)));
    // No larger than either eye's own fit: it holds both.
    for (const render::Eye eye : {render::Eye::Left, render::Eye::Right}) {
        const render::RenderRequest one = render::eyeOf(request, eye);
        EXPECT_LE(fitted.scale, render::fittedTo(one, maker.bounds(one, kept)).scale);
    }
}

// Whatever the progress throws calls off both eyes and comes out.
TEST(Stereo, ProgressThatThrowsCallsItOff)
{
    struct calledoff {};
    const render::RenderRequest request{.steps = 100'000'000, .stereo = {.layout = render::StereoLayout::Anaglyph}};
    EXPECT_THROW(render::renderOrbit(request, [](std::int64_t, std::int64_t) { throw calledoff{}; }), calledoff);
}

} // namespace
