#include "canvas/canvasimage.h"
#include "canvas/carriedletters.h"

#include "testgeometry.h"

#include "errors/errors.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using geometry::black;
using geometry::count;
using geometry::green;
using geometry::red;
using geometry::white;

class Canvas : public testing::Test {
protected:
    canvas::CanvasImage canvas{QSize(100, 80), QPoint(0, 0), Qt::white, QGuiApplication::font()};
    const QImage& image() { return canvas.image(); }
};

TEST(CanvasMemory, AnImageThatCannotBeHadIsAFatalError)
{
    try {
        canvas::CanvasImage huge(QSize(1 << 20, 1 << 20), QPoint(0, 0), Qt::white, QGuiApplication::font());
        FAIL() << "four terabytes were had";
    } catch (const orbitplot::OutOfMemory& fault) {
        EXPECT_STREQ(fault.what(), "Run-time error: not enough memory for a picture of 1048576 x 1048576 pixels");
        EXPECT_EQ(fault.bytes(), std::size_t(4) << 40);
    }
}

TEST_F(Canvas, ClipsPointsAndLinesAndMarksWhatChanged)
{
    canvas.takeDirty();
    for (const QPointF twips : {QPointF(-1, 10), QPointF(1500, 10), QPointF(10, 1200), QPointF(1e30, 1e30),
                                QPointF(NAN, 10), QPointF(10, NAN), QPointF(INFINITY, 10), QPointF(10, -INFINITY)})
        canvas.drawpoint(float(twips.x()), float(twips.y()), {250, 0, 0});
    EXPECT_EQ(count(image(), red), 0);
    EXPECT_TRUE(canvas.takeDirty().isEmpty());

    canvas.drawpoint(150, 300, {250, 0, 0});
    EXPECT_EQ(image().pixel(10, 20), red);
    EXPECT_TRUE(canvas.takeDirty().contains(QPoint(10, 20)));

    canvas.drawline(-1e6f, 450, 1e6f, 450, {50, 210, 0});
    EXPECT_EQ(count(image(), green), 100);
    EXPECT_EQ(count(image(), green, QRect(0, 30, 100, 1)), 100);
}

TEST_F(Canvas, PrintsAtTheCurrentPositionWhichClearingResets)
{
    canvas.drawpoint(450, 600);
    canvas.printtext("end");
    EXPECT_GT(count(image(), white, QRect(30, 40, 30, 25)), 5);
    canvas.clearSurface();
    EXPECT_EQ(count(image(), black), 100 * 80);
    canvas.printtext("end");
    EXPECT_GT(count(image(), white, QRect(0, 0, 30, 25)), 5);
}

// Without a font, "end" is the carried font's mask at the canvas's scale,
// its top left at the current position, in the foreground's colour; where
// it runs past the edge, what lies inside is drawn.
TEST(CanvasText, IsTheCarriedMaskAtThePosition)
{
    for (const double scale : {1.0, 2.5}) {
        canvas::CanvasImage canvas(QSize(100, 60), QPoint(0, 0), Qt::white, scale);
        const std::shared_ptr<const glyphs::TextMask> mask = canvas::carriedText("end", scale);
        const double twips = 15 / scale;
        for (const QPoint at : {QPoint(20, 10), QPoint(-5, 40)}) {
            canvas.clearSurface();
            canvas.drawline(float(at.x() * twips), float(at.y() * twips), float(at.x() * twips),
                            float(at.y() * twips), {0, 0, 0});
            canvas.takeDirty();
            canvas.printtext("end");
            const QImage& image = canvas.image();
            long inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const int mx = x - at.x() - mask->left;
                    const int my = y - at.y() - mask->top;
                    const bool in = mx >= 0 && my >= 0 && mx < mask->width && my < mask->height && mask->inked(mx, my);
                    inked += in;
                    ASSERT_EQ(image.pixel(x, y), in ? white : black) << scale << " at " << x << "," << y;
                }
            EXPECT_GT(inked, 20) << scale;
            const QRegion dirty = canvas.takeDirty();
            EXPECT_TRUE(dirty.contains(QRect(at.x() + mask->left, at.y() + mask->top, mask->width, mask->height)
                                           .intersected(image.rect())))
                << scale;
        }
    }
}

// Points are noted and written later: whatever draws after them, or reads
// the picture, finds them written first, under what it draws.
TEST_F(Canvas, EveryOperationFindsTheNotedPointsWritten)
{
    canvas.drawpoint(150, 450, {250, 0, 0});
    canvas.drawline(0, 450, 1500, 450, {50, 210, 0}); // over the point
    EXPECT_EQ(image().pixel(10, 30), green);

    canvas.drawpoint(150, 300, {250, 0, 0});
    canvas.setPixels([](auto&& set) { set(10, 20, qRgb(1, 2, 3)); });
    EXPECT_EQ(image().pixel(10, 20), qRgb(1, 2, 3));

    canvas.drawpoint(600, 600, {250, 0, 0});
    EXPECT_TRUE(canvas.takeDirty().contains(QPoint(40, 40)));
    canvas.drawpoint(750, 750, {250, 0, 0});
    canvas::CanvasImage larger = canvas.rescaled(QSize(200, 160), 2);
    EXPECT_EQ(larger.image().pixel(101, 101), red);
}

TEST_F(Canvas, AKeptCopyOfTheImageStaysAsItWas)
{
    canvas.drawpoint(150, 300, {250, 0, 0});
    const QImage kept = canvas.image();
    canvas.drawpoint(450, 300, {250, 0, 0});
    const QImage second = canvas.image();
    canvas.drawline(0, 450, 1500, 450, {50, 210, 0});
    canvas.drawpoint(300, 600, {250, 0, 0});
    const QImage third = canvas.image();
    canvas.setPixels([](auto&& set) { set(0, 0, qRgb(250, 0, 0)); });
    EXPECT_EQ(count(kept, red), 1);
    EXPECT_EQ(count(second, red), 2);
    EXPECT_EQ(count(kept, green), 0);
    EXPECT_EQ(count(third, red), 3);
    EXPECT_EQ(count(image(), red), 4);
}

} // namespace
