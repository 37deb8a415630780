/*
 * Each test draws on a CanvasImage, or straight onto a picture with canvas::drawLine, and compares
 * single pixels or counts of a colour with what is expected. Coordinates go in as twips, fifteen
 * to a pixel at scale 1, and pixels come back out through window::pictureView as a QImage. The
 * fixture gives its tests a fresh canvas of 100 x 80 pixels. Changed tiles pile up until takeDirty
 * hands them over, so a test takes them once before the drawing it asks about. The line tests need
 * no canvas: they set our pixels beside those of Qt's painter.
 */
#include "canvas/canvasimage.h"
#include "canvas/carriedletters.h"
#include "canvas/lines.h"

#include "window/canvaspainting.h"
#include "window/pictureview.h"

#include "testgeometry.h"

#include "errors/errors.h"

#include <QGuiApplication>
#include <QPainter>
#include <QRegion>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using geometry::black;
using geometry::count;
using geometry::green;
using geometry::red;
using geometry::white;

constexpr picture::Rgb foreground = picture::rgb(255, 255, 255);

// The changed tiles as Qt's region of them.
QRegion regionOf(const std::vector<picture::Rect>& rects)
{
    // Starts empty, so no tiles at all give an empty region, which the clipping test relies on;
    // tiles that overlap or touch are simply united.
    QRegion region;
    for (const picture::Rect& r : rects)
        region += QRect(r.x(), r.y(), r.width(), r.height());
    return region;
}

class Canvas : public testing::Test {
protected:
    // The origin is pixel (0, 0), so here twips (150, 300) are pixel (10, 20). The font comes from
    // the running QGuiApplication, which must exist before a test of this fixture is built.
    canvas::CanvasImage canvas{picture::Size(100, 80), picture::Point(0, 0), foreground,
                               window::fontText(QGuiApplication::font())};
    QImage image() { return window::pictureView(canvas.image()); }
    QRegion takeDirty() { return regionOf(canvas.takeDirty()); }
};

TEST(CanvasMemory, AnImageThatCannotBeHadIsAFatalError)
{
    try {
        // Each side fits an int, but the product is 2^40 pixels, so sizes must be reckoned in 64
        // bits for the request to be refused rather than wrapped to a small one.
        canvas::CanvasImage huge(picture::Size(1 << 20, 1 << 20), picture::Point(0, 0), foreground,
                                 window::fontText(QGuiApplication::font()));
        FAIL() << "four terabytes were had";
    } catch (const orbitplot::OutOfMemory& fault) {
        EXPECT_STREQ(fault.what(), "Run-time error: not enough memory for a picture of 1048576 x 1048576 pixels");
        // 2^40 pixels of four bytes are 2^42 bytes, which is 4 << 40. The 4 is widened first,
        // because shifting a 32-bit int by 40 is undefined.
        EXPECT_EQ(fault.bytes(), std::size_t(4) << 40);
    }
}

TEST_F(Canvas, ClipsPointsAndLinesAndMarksWhatChanged)
{
    // Drops whatever is marked so far, so that the empty region expected below speaks of the
    // points alone.
    canvas.takeDirty();
    // Points just outside each way, then far ones and ones that are no number. Twips -1 fall on
    // pixel floor(-1 / 15) = -1; cutting towards nought instead would put them on column 0. 1500 /
    // 15 is 100, one past the last column, and 1200 / 15 is 80, one past the last row.
    for (const QPointF twips : {QPointF(-1, 10), QPointF(1500, 10), QPointF(10, 1200), QPointF(1e30, 1e30),
                                QPointF(NAN, 10), QPointF(10, NAN), QPointF(INFINITY, 10), QPointF(10, -INFINITY)})
        canvas.drawpoint(float(twips.x()), float(twips.y()), {250, 0, 0});
    EXPECT_EQ(count(image(), red), 0);
    EXPECT_TRUE(takeDirty().isEmpty());

    canvas.drawpoint(150, 300, {250, 0, 0});
    EXPECT_EQ(image().pixel(10, 20), red);
    EXPECT_TRUE(takeDirty().contains(QPoint(10, 20)));

    // Both ends lie far outside, and 450 / 15 is row 30. A hundred green pixels in the whole image
    // and a hundred in that row together show that none went astray.
    canvas.drawline(-1e6f, 450, 1e6f, 450, {50, 210, 0});
    EXPECT_EQ(count(image(), green), 100);
    EXPECT_EQ(count(image(), green, QRect(0, 30, 100, 1)), 100);
}

TEST_F(Canvas, PrintsAtTheCurrentPositionWhichClearingResets)
{
    // The point leaves the current position at pixel (30, 40), where the text then starts. It can
    // account for one white pixel at most, so more than five means letters were drawn.
    canvas.drawpoint(450, 600);
    canvas.printtext("end");
    EXPECT_GT(count(image(), white, QRect(30, 40, 30, 25)), 5);
    canvas.clearSurface();
    EXPECT_EQ(count(image(), black), 100 * 80);
    // Printed without a new position: the letters show up in the top left corner only if clearing
    // has put the current position back to nought.
    canvas.printtext("end");
    EXPECT_GT(count(image(), white, QRect(0, 0, 30, 25)), 5);
}

// Without a font, "end" is the carried font's mask at the canvas's scale,
// its top left at the current position, in the foreground's colour; where
// it runs past the edge, what lies inside is drawn.
TEST(CanvasText, IsTheCarriedMaskAtThePosition)
{
    for (const double scale : {1.0, 2.5}) {
        canvas::CanvasImage canvas(picture::Size(100, 60), picture::Point(0, 0), foreground, scale);
        const std::shared_ptr<const glyphs::TextMask> mask = canvas::carriedText("end", scale);
        // Twips to one pixel: 15 at scale 1 and 6 at 2.5, so pixel 20 is given as 120 twips at the
        // larger scale.
        const double twips = 15 / scale;
        // The second position starts five pixels left of the image, so the text is cut at its
        // edge.
        for (const QPoint at : {QPoint(20, 10), QPoint(-5, 40)}) {
            canvas.clearSurface();
            // A line of no length, black on black, moves the current position without leaving
            // anything to see, even when it lies outside the image.
            canvas.drawline(float(at.x() * twips), float(at.y() * twips), float(at.x() * twips),
                            float(at.y() * twips), {0, 0, 0});
            canvas.takeDirty();
            canvas.printtext("end");
            const QImage image = window::pictureView(canvas.image());
            long inked = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    // Where this pixel lies in the mask, whose left and top are offsets from the
                    // current position. The bounds are tested before inked is asked, so the mask
                    // is never read outside its width and height.
                    const int mx = x - at.x() - mask->left;
                    const int my = y - at.y() - mask->top;
                    const bool in = mx >= 0 && my >= 0 && mx < mask->width && my < mask->height && mask->inked(mx, my);
                    inked += in;
                    ASSERT_EQ(image.pixel(x, y), in ? white : black) << scale << " at " << x << "," << y;
                }
            // Without this, a mask with no ink at all would pass every comparison above.
            EXPECT_GT(inked, 20) << scale;
            const QRegion dirty = regionOf(canvas.takeDirty());
            EXPECT_TRUE(dirty.contains(QRect(at.x() + mask->left, at.y() + mask->top, mask->width, mask->height)
                                           .intersected(image.rect())))
                << scale;
        }
    }
}

// "end" at the usual size, carried as its pixels, is what the carried font
// makes of it.
TEST(CanvasText, CarriedEndIsTheFontsMask)
{
    const std::shared_ptr<const glyphs::TextMask> carried = canvas::carriedText("end", 1.0);
    const std::shared_ptr<const glyphs::TextMask> made = canvas::carriedLetters("end", 1.0);
    // The sizes must agree before the loops run, since they read both masks at the coordinates of
    // one.
    ASSERT_EQ(carried->width, made->width);
    ASSERT_EQ(carried->height, made->height);
    EXPECT_EQ(carried->left, made->left);
    EXPECT_EQ(carried->top, made->top);
    for (int y = 0; y < made->height; ++y)
        for (int x = 0; x < made->width; ++x)
            EXPECT_EQ(carried->inked(x, y), made->inked(x, y)) << x << "," << y;
}

// Points are noted and written later: whatever draws after them, or reads
// the picture, finds them written first, under what it draws.
TEST_F(Canvas, EveryOperationFindsTheNotedPointsWritten)
{
    // The point falls on pixel (10, 30), in the line's path. Were it written only when the image
    // is read, it would come out red on top of the green.
    canvas.drawpoint(150, 450, {250, 0, 0});
    canvas.drawline(0, 450, 1500, 450, {50, 210, 0}); // over the point
    EXPECT_EQ(image().pixel(10, 30), green);

    canvas.drawpoint(150, 300, {250, 0, 0});
    // The setter takes pixels, not twips, so (10, 20) is the very pixel of the point noted just
    // before.
    canvas.setPixels([](auto&& set) { set(10, 20, picture::rgb(1, 2, 3)); });
    EXPECT_EQ(image().pixel(10, 20), qRgb(1, 2, 3));

    canvas.drawpoint(600, 600, {250, 0, 0});
    EXPECT_TRUE(takeDirty().contains(QPoint(40, 40)));
    canvas.drawpoint(750, 750, {250, 0, 0});
    // The point is still unwritten when the canvas is rescaled. Its pixel (50, 50) becomes (100,
    // 100) to (101, 101) at double size, so a red (101, 101) shows it was carried over.
    canvas::CanvasImage larger = window::rescaledCanvas(canvas, picture::Size(200, 160), 2);
    EXPECT_EQ(larger.image().pixel(101, 101), red);
}

TEST_F(Canvas, AKeptCopyOfTheImageStaysAsItWas)
{
    canvas.drawpoint(150, 300, {250, 0, 0});
    const picture::Image kept = canvas.image();
    canvas.drawpoint(450, 300, {250, 0, 0});
    const picture::Image second = canvas.image();
    canvas.drawline(0, 450, 1500, 450, {50, 210, 0});
    canvas.drawpoint(300, 600, {250, 0, 0});
    const picture::Image third = canvas.image();
    canvas.setPixels([](auto&& set) { set(0, 0, picture::rgb(250, 0, 0)); });
    // One more red point was drawn before each reading, and none lies on the green row 30, so the
    // images count 1, 2, 3 and 4. A copy that shared later writes would count too many.
    EXPECT_EQ(count(window::pictureView(kept), red), 1);
    EXPECT_EQ(count(window::pictureView(second), red), 2);
    EXPECT_EQ(count(window::pictureView(kept), green), 0);
    EXPECT_EQ(count(window::pictureView(third), red), 3);
    EXPECT_EQ(count(image(), red), 4);
}

} // namespace

namespace {

// A line one pixel wide has the pixels Qt's painter gives it with a pen
// of one pixel, unsmoothed: along a row or a column, both ends drawn,
// whichever way round; slanting; running off any edge; a single pixel.
TEST(CanvasLines, AreThePixelsOfQtsPainter)
{
    struct line {
        QPoint from;
        QPoint to;
    };
    // The picture is 64 x 44, so columns end at 63 and rows at 43. Row 44, column 64 and a line
    // ending at column -1 each miss it by a single pixel.
    std::vector<line> lines{
        {{3, 7}, {40, 7}},     {{40, 7}, {3, 7}},      {{5, 2}, {5, 30}},      {{5, 30}, {5, 2}},
        {{10, 10}, {10, 10}},  {{-20, 12}, {90, 12}},  {{8, -50}, {8, 500}},   {{-5, 0}, {-5, 30}},
        {{0, 44}, {63, 44}},   {{63, 0}, {63, 43}},    {{-100, 5}, {-1, 5}},   {{64, 3}, {200, 3}},
        {{0, 0}, {0, 0}},      {{63, 43}, {63, 43}},   {{-1048576, 20}, {1048576, 20}},
        {{20, -1048576}, {20, 1048576}},               {{0, 0}, {63, 43}},     {{63, 43}, {0, 0}},
        {{2, 3}, {9, 5}},      {{9, 5}, {2, 3}},       {{2, 3}, {5, 9}},       {{5, 9}, {2, 3}},
        {{10, 30}, {50, 2}},   {{50, 2}, {10, 30}},    {{1, 1}, {2, 2}},       {{4, 4}, {8, 6}},
        {{-10, -10}, {70, 30}}, {{30, -5}, {20, 60}},  {{0, 20}, {63, 21}},    {{7, 0}, {8, 43}},
    };
    // And lines every which way, inside and out, from a fixed sequence.
    std::uint32_t state = 12345;
    // The unsigned state wraps round by rule, and the top eight bits are used because the low bits
    // of such a sequence repeat soon. Halving the result for y gives -32 to 95, nearer the
    // picture's lesser height.
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return int(state >> 24) - 64; // -64 to 191
    };
    for (int i = 0; i < 2000; ++i) {
        const QPoint from(next(), next() / 2);
        lines.push_back({from, QPoint(next(), next() / 2)});
    }
    const picture::Rgb ink = picture::rgb(50, 210, 0);
    for (const line& l : lines) {
        // A new picture for each line, so that no earlier line can hide a missing pixel.
        picture::Image ours(64, 44, picture::Format::RGB32);
        ours.fill(picture::rgb(0, 0, 0));
        canvas::drawLine(ours, picture::Point(l.from.x(), l.from.y()), picture::Point(l.to.x(), l.to.y()), ink);
        QImage qts(64, 44, QImage::Format_RGB32);
        qts.fill(Qt::black);
        {
            // The painter lives in a block of its own, so it has finished with the image before
            // the pixels are read.
            QPainter painter(&qts);
            painter.setPen(QPen(QColor(50, 210, 0), 1));
            painter.drawLine(l.from, l.to);
        }
        const QImage shown = window::pictureView(ours);
        for (int y = 0; y < 44; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(shown.pixel(x, y), qts.pixel(x, y))
                    << "(" << l.from.x() << "," << l.from.y() << ") to (" << l.to.x() << "," << l.to.y() << ") at "
                    << x << "," << y;
    }
}

} // namespace
