#include "glyphs/textmask.h"

#include <gtest/gtest.h>

namespace {

long inkedPixels(const glyphs::TextMask& mask)
{
    long n = 0;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            n += mask.inked(x, y);
    return n;
}

// At the size of a picture at scale 1, the letters stand on the baseline a
// line's ascent (1901 of 2048 units to the em) below the text's top, and
// begin at its left edge.
TEST(TextMask, StandsOnTheBaselineOfTheLine)
{
    const glyphs::TextMask mask = glyphs::rasterise("end", 12);
    ASSERT_GT(mask.width, 0);
    ASSERT_GT(mask.height, 0);
    EXPECT_EQ(mask.bits.size(), std::size_t(mask.pitch) * std::size_t(mask.height));
    EXPECT_EQ(mask.top + mask.height, 11);
    EXPECT_GE(mask.left, 0);
    EXPECT_LE(mask.left, 1);
    EXPECT_GT(inkedPixels(mask), 30);
}

// Nothing of one rasterising is left for the next: the same text at the
// same size is the same mask, also after another size.
TEST(TextMask, IsTheSameAtEveryCall)
{
    const glyphs::TextMask first = glyphs::rasterise("end", 12);
    glyphs::rasterise("end", 37.5);
    const glyphs::TextMask again = glyphs::rasterise("end", 12);
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.height, first.height);
    EXPECT_EQ(again.left, first.left);
    EXPECT_EQ(again.top, first.top);
    EXPECT_EQ(again.bits, first.bits);
}

// Larger at every larger size, the letters always on the baseline.
TEST(TextMask, GrowsWithTheSize)
{
    glyphs::TextMask smaller = glyphs::rasterise("end", 6);
    for (const double pixelsPerEm : {12.0, 18.0, 24.0, 96.0, 384.0}) {
        const glyphs::TextMask larger = glyphs::rasterise("end", pixelsPerEm);
        EXPECT_GT(larger.width, smaller.width) << pixelsPerEm;
        EXPECT_GT(larger.height, smaller.height) << pixelsPerEm;
        EXPECT_GT(inkedPixels(larger), inkedPixels(smaller)) << pixelsPerEm;
        const double ascent = 1901 * pixelsPerEm / 2048;
        EXPECT_NEAR(larger.top + larger.height, ascent, 0.5 + pixelsPerEm / 24) << pixelsPerEm;
        smaller = larger;
    }
}

} // namespace
