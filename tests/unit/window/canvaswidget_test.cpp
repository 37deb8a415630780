// The window's picture at the density of its screen: a point sets one of
// the screen's pixels, and a change of screen keeps what is drawn.
#include "window/canvaswidget.h"
#include "window/form1.h"
#include "window/pictureview.h"

#include "render/renderorbit.h"
#include "testgeometry.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "renderedpicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

using namespace geometry;

using pixelset = std::set<std::pair<int, int>>;

// The red pixels of a render at `scale`, where the window at that pixel
// ratio has them: the render draws its picture floor(40 K) pixels lower.
pixelset renderedorbit(double scale)
{
    const QImage rendered = testpicture::qImage(render::renderOrbit({.scale = scale}));
    const int offset = int(std::floor(renderoffset * scale));
    pixelset found;
    for (int y = offset; y < rendered.height(); ++y)
        for (int x = 0; x < rendered.width(); ++x)
            if (rendered.pixel(x, y) == red)
                found.emplace(x, y - offset);
    return found;
}

pixelset redpixels(const QImage& image, int fromrow)
{
    pixelset found;
    for (int y = fromrow; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == red)
                found.emplace(x, y);
    return found;
}

class PixelRatio : public testing::Test {
protected:
    window::Form1 form;
    window::CanvasWidget* surface = form.findChild<window::CanvasWidget*>();

    void start() { form.findChild<QPushButton*>("Command1")->click(); }
    QImage picture() { return window::pictureView(form.canvas().image()); }
    QSize imageSize(double ratio) const
    {
        return {int(std::floor(22400 * ratio / 15)) + 2, int(std::floor(15500 * ratio / 15)) + 2};
    }
};

// Moved to a screen of twice the density: the picture is stretched to it
// at once, and the next run draws in the new screen's own pixels.
TEST_F(PixelRatio, ANewRatioKeepsThePictureAndTheNextRunDrawsAtIt)
{
    ASSERT_NE(surface, nullptr);
    start();
    const QImage before = picture().copy();
    ASSERT_EQ(before.pixel(300, 500), green);

    surface->setPixelRatio(2);
    ASSERT_EQ(picture().size(), imageSize(2));
    long kept = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) == red) {
                ASSERT_EQ(picture().pixel(2 * x + 1, 2 * y + 1), red) << x << "," << y;
                ++kept;
            }
    EXPECT_GT(kept, 100'000);

    form.findChild<QPushButton*>("Command3")->click();
    start();
    EXPECT_EQ(picture().pixel(600, 1000), green);
    EXPECT_EQ(picture().pixel(600, 999), black);
    EXPECT_EQ(picture().pixel(1600, 2050), green);
    EXPECT_GT(count(picture(), red), 2 * kept) << "no more detail than before";
}

// At a fractional ratio, as a desktop scaled by 125% or 150% has, a run
// draws what a render at that scale draws.
TEST_F(PixelRatio, AFractionalRatioDrawsTheRenderAtThatScale)
{
    for (const double ratio : {1.25, 1.5}) {
        surface->setPixelRatio(ratio);
        form.findChild<QPushButton*>("Command3")->click();
        start();
        ASSERT_EQ(picture().size(), imageSize(ratio));
        const pixelset expected = renderedorbit(ratio);
        pixelset shown = redpixels(picture(), 0);
        // The render is cut off at its own frame.
        std::erase_if(shown, [&](const auto& p) {
            return p.first >= int(std::floor(1520 * ratio)) ||
                   p.second + int(std::floor(renderoffset * ratio)) >= int(std::floor(1080 * ratio));
        });
        EXPECT_GT(shown.size(), 100'000u) << ratio;
        EXPECT_TRUE(shown == expected) << ratio << ": " << shown.size() << " shown, " << expected.size()
                                       << " rendered";
    }
}

// A move to a denser screen in the middle of a run: what was drawn is
// stretched, and the rest of the run, its end included, is drawn at the
// new density.
TEST_F(PixelRatio, AChangeDuringARunDrawsTheRestAtTheNewRatio)
{
    QTimer::singleShot(20, [&] { surface->setPixelRatio(2); });
    start();
    ASSERT_EQ(picture().size(), imageSize(2));
    const pixelset atone = renderedorbit(1);
    const pixelset attwo = renderedorbit(2);
    const pixelset shown = redpixels(picture(), 0);
    long stretched = 0;
    for (const auto& [x, y] : shown) {
        const bool drawnafter = attwo.contains({x, y});
        const bool drawnbefore = atone.contains({x / 2, y / 2});
        ASSERT_TRUE(drawnafter || drawnbefore) << x << "," << y;
        stretched += !drawnafter;
    }
    EXPECT_GT(stretched, 0) << "nothing was drawn before the change";
    EXPECT_GT(shown.size(), attwo.size() / 2);
    EXPECT_EQ(picture().pixel(200 * 2 / 15, 7000 * 2 / 15), white) << "the end is not at the new density";
}

} // namespace
