/*
 * Holds the picture library's own rectangle, size and point to the arithmetic of Qt's classes.
 * Each row of corners is built once as ours and once as Qt's, put through the same operation on
 * both sides, and compared by every accessor. Qt is thus the reference, and few results are
 * written out by hand. Empty and turned-round rectangles matter as much as ordinary ones, since
 * there the inclusive corners give surprising answers.
 */
#include "picture/geometry.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Both corners belong to the rectangle, so the width is right - left + 1: {0, 0, 0, 0} is one
// pixel and {0, 0, -1, -1} has no width or height.
struct Corners {
    int left, top, right, bottom;
};

// Rectangles as the dirty tiles and the canvas make them, and their odd
// cases: null, empty, one pixel, turned round, crossing zero.
const std::vector<Corners> rectangles = {
    {0, 0, -1, -1},    {0, 0, 0, 0},      {0, 0, 9, 9},       {5, 5, 4, 4},     {3, 7, 2, 20},
    {3, 7, 20, 6},     {10, 10, 0, 0},    {10, 0, 0, 10},     {-5, -5, 5, 5},   {-20, 3, -10, 3},
    {100, 100, 99, 50}, {63, 0, 64, 255}, {1519, 1079, 0, 0}, {0, 0, 1519, 1079}, {700, 500, 710, 400},
    {4, 4, 3, 8},      {2, 2, 1, 1},      {-1, -1, -2, -2},   {8, 1, 3, 1},
};

// Two points set the corners as they stand, without sorting them, so the turned-round rows reach
// the tests unchanged.
QRect qRect(const Corners& c) { return QRect(QPoint(c.left, c.top), QPoint(c.right, c.bottom)); }
picture::Rect ourRect(const Corners& c)
{
    return picture::Rect(picture::Point(c.left, c.top), picture::Point(c.right, c.bottom));
}

// Uses EXPECT throughout, so one mismatch still shows the other values; the caller's SCOPED_TRACE
// says which rectangles were compared.
void expectSame(const picture::Rect& ours, const QRect& theirs)
{
    EXPECT_EQ(ours.left(), theirs.left());
    EXPECT_EQ(ours.top(), theirs.top());
    EXPECT_EQ(ours.right(), theirs.right());
    EXPECT_EQ(ours.bottom(), theirs.bottom());
    EXPECT_EQ(ours.x(), theirs.x());
    EXPECT_EQ(ours.y(), theirs.y());
    EXPECT_EQ(ours.width(), theirs.width());
    EXPECT_EQ(ours.height(), theirs.height());
    EXPECT_EQ(ours.isNull(), theirs.isNull());
    EXPECT_EQ(ours.isEmpty(), theirs.isEmpty());
    EXPECT_EQ(ours.isValid(), theirs.isValid());
}

TEST(PictureGeometry, RectanglesKeepQRectsArithmetic)
{
    for (const Corners& c : rectangles) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " to " << c.right << "," << c.bottom);
        expectSame(ourRect(c), qRect(c));
        expectSame(ourRect(c).normalized(), qRect(c).normalized());
        expectSame(ourRect(c).translated(-3, 7), qRect(c).translated(-3, 7));
        expectSame(ourRect(c).adjusted(1, -2, 3, -4), qRect(c).adjusted(1, -2, 3, -4));
        // Can be zero or negative, which is intended: {5, 5, 4, 4} gives 0 by 0 and {10, 10, 0, 0}
        // gives -9 by -9. The constructors must lead back to the same corners.
        const int w = c.right - c.left + 1;
        const int h = c.bottom - c.top + 1;
        expectSame(picture::Rect(c.left, c.top, w, h), QRect(c.left, c.top, w, h));
        expectSame(picture::Rect(picture::Point(c.left, c.top), picture::Size(w, h)),
                   QRect(QPoint(c.left, c.top), QSize(w, h)));
        // Takes each ordered pair, a rectangle with itself included, so an intersection that
        // depended on the order of its operands would show.
        for (const Corners& d : rectangles) {
            SCOPED_TRACE(testing::Message() << "with " << d.left << "," << d.top << " to " << d.right << ","
                                            << d.bottom);
            expectSame(ourRect(c).intersected(ourRect(d)), qRect(c).intersected(qRect(d)));
            EXPECT_EQ(ourRect(c).intersects(ourRect(d)), qRect(c).intersects(qRect(d)));
            EXPECT_EQ(ourRect(c) == ourRect(d), qRect(c) == qRect(d));
        }
        // A grid of 7 by 7 points from -6 to 12, which falls inside, outside and on the edges of
        // the small rectangles.
        for (int x = -6; x <= 12; x += 3)
            for (int y = -6; y <= 12; y += 3)
                EXPECT_EQ(ourRect(c).contains(picture::Point(x, y)), qRect(c).contains(QPoint(x, y)))
                    << x << "," << y;
    }
    expectSame(picture::Rect(), QRect());
}

TEST(PictureGeometry, SizesAndPointsAsQtHasThem)
{
    // These sizes tell the three predicates apart: 0 x 5 is empty yet valid and not null, 0 x 0 is
    // null as well, and -3 x 4 is not valid.
    const std::vector<std::pair<int, int>> sizes = {{-1, -1}, {0, 0}, {0, 5}, {5, 0}, {1, 1}, {-3, 4}, {1520, 1080}};
    for (const auto& [w, h] : sizes) {
        const picture::Size ours(w, h);
        const QSize theirs(w, h);
        EXPECT_EQ(ours.isNull(), theirs.isNull()) << w << "x" << h;
        EXPECT_EQ(ours.isEmpty(), theirs.isEmpty()) << w << "x" << h;
        EXPECT_EQ(ours.isValid(), theirs.isValid()) << w << "x" << h;
    }
    EXPECT_EQ(picture::Size().width(), QSize().width());
    EXPECT_EQ(picture::Size().height(), QSize().height());
    EXPECT_EQ(picture::Point().x(), QPoint().x());
    EXPECT_EQ(picture::Point().isNull(), QPoint().isNull());
    const picture::Point sum = picture::Point(3, -4) + picture::Point(-10, 6);
    EXPECT_EQ(sum, picture::Point(-7, 2));
    EXPECT_EQ(picture::Point(3, -4) - picture::Point(-10, 6), picture::Point(13, -10));
}

} // namespace
