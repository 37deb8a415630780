#include "canvas/pixelgrid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Twips (x, y) fall on pixel floor(x K / 15), counted from the origin.
TEST(PixelGrid, MapsTwipsToPixelsFifteenToOneAtEveryScale)
{
    struct mapping {
        double scale;
        float twips;
        int pixel;
    };
    for (const mapping m : {mapping{1, 0, 0}, mapping{1, 14.99f, 0}, mapping{1, 15, 1}, mapping{1, 29.9f, 1},
                            mapping{1, -0.0f, 0}, mapping{1, -0.01f, -1}, mapping{1, -15, -1},
                            mapping{1, -15.01f, -2}, mapping{1, 15 * 1048576 - 1, 1048575}, mapping{2, 7.5f, 1},
                            mapping{2, 7.49f, 0}, mapping{2, -7.5f, -1}, mapping{1.5, 10, 1}, mapping{1.5, 9.99f, 0},
                            mapping{0.7, 151, 7}, mapping{0.7, -151, -8}}) {
        const canvas::PixelGrid grid(picture::Point(3, 40), m.scale);
        EXPECT_EQ(grid.pixelAt(m.twips, 0), picture::Point(m.pixel + 3, 40)) << m.twips << " at " << m.scale;
        EXPECT_EQ(grid.pixelAt(0, m.twips), picture::Point(3, m.pixel + 40)) << m.twips << " at " << m.scale;
    }
}

// Twips too far for any picture, or no number at all, fall off every side
// they may: never on a pixel of a picture, never wrapped round onto one.
TEST(PixelGrid, FarAndNotANumberFallOffThePicture)
{
    for (const double scale : {1.0, 2.0, 0.7})
        for (const float far : {1e30f, INFINITY, 15.0f * (1 << 21)}) {
            const canvas::PixelGrid grid(picture::Point(0, 0), scale);
            EXPECT_GE(grid.pixelX(far), 1 << 20) << far << " at " << scale;
            EXPECT_LT(grid.pixelX(-far), 0) << -far << " at " << scale;
        }
}

} // namespace
