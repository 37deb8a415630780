#include "shading/densitymap.h"
#include "shading/densityramp.h"

#include "canvas/canvasimage.h"

#include <QList>
#include <QRgb>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A count at its ceiling stays there: wrapped round to none, the most
// visited pixel would be painted black.
TEST(DensityMap, ACountSaturatesAtItsCeiling)
{
    EXPECT_EQ(shading::oneMoreVisit(0), 1u);
    EXPECT_EQ(shading::oneMoreVisit(UINT32_MAX - 1), UINT32_MAX);
    EXPECT_EQ(shading::oneMoreVisit(UINT32_MAX), UINT32_MAX);
    EXPECT_EQ(shading::densityColour(UINT32_MAX, UINT32_MAX), shading::densityColour(7, 7));
}

TEST(DensityMap, CountsEachPointOnItsPixelAndPaintsOnlyTheVisited)
{
    canvas::CanvasImage picture(picture::Size(20, 10), picture::Point(0, 0), picture::rgb(255, 255, 255));
    {
        shading::DensityMap visits(picture::Size(20, 10), picture.grid());
        // Three visits of pixel (1, 1), one of (2, 1); some off the picture.
        for (const orbit::TwipsPoint at : {orbit::TwipsPoint{15, 15}, orbit::TwipsPoint{16, 20},
                                           orbit::TwipsPoint{29, 29}, orbit::TwipsPoint{30, 15},
                                           orbit::TwipsPoint{-1, 5}, orbit::TwipsPoint{300, 5},
                                           orbit::TwipsPoint{5, 150}})
            visits.add(at);
        visits.paintOnto(picture);
    }
    const picture::Image& image = picture.image();
    EXPECT_EQ(image.pixel(1, 1), shading::densityColour(3, 3));
    EXPECT_EQ(image.pixel(2, 1), shading::densityColour(1, 3));
    long lit = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            lit += image.pixel(x, y) != qRgb(0, 0, 0);
    EXPECT_EQ(lit, 2);
}

// From the orbit's red for one visit, never darker for more, in at most
// 250 shades.
TEST(DensityRamp, BrightensWithTheVisitsFromTheOrbitsRed)
{
    EXPECT_EQ(shading::densityColour(1, 1), qRgb(250, 0, 0));
    EXPECT_EQ(shading::densityColour(1, 1000), qRgb(250, 0, 0));
    QList<QRgb> shades;
    int last = 0;
    for (std::uint32_t visits = 1; visits <= 100000; visits += visits / 10 + 1) {
        const QRgb c = shading::densityColour(visits, 100000);
        const int brightness = qRed(c) + qGreen(c) + qBlue(c);
        EXPECT_GE(brightness, last) << visits;
        last = brightness;
        if (!shades.contains(c))
            shades << c;
    }
    EXPECT_GT(last, 3 * 200);
    EXPECT_LE(shades.size(), 250);
}

} // namespace
