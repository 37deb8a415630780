/*
 * Holds the 32-bit and 64-bit colour functions to Qt's own by running both on the same numbers, so
 * Qt is the reference and no expected colour is written out.
 */
#include "picture/rgb.h"

#include <QRgb>
#include <QRgba64>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(PictureRgb, ChannelsAndMakersAsQtsOwn)
{
    // Numbers outside a byte are here because qRgb keeps only the low eight bits of each: 256
    // counts as 0, -1 as 255 and 300 as 44.
    const std::vector<int> values = {0, 1, 127, 128, 254, 255, 256, -1, 300, 0x1234};
    for (const int r : values)
        for (const int g : values)
            for (const int b : values)
                for (const int a : {0, 1, 128, 255, 256, -1}) {
                    EXPECT_EQ(picture::rgb(r, g, b), qRgb(r, g, b));
                    const picture::Rgb c = picture::rgba(r, g, b, a);
                    ASSERT_EQ(c, qRgba(r, g, b, a)) << r << " " << g << " " << b << " " << a;
                    EXPECT_EQ(picture::red(c), qRed(c));
                    EXPECT_EQ(picture::green(c), qGreen(c));
                    EXPECT_EQ(picture::blue(c), qBlue(c));
                    EXPECT_EQ(picture::alpha(c), qAlpha(c));
                }
}

// Every 16-bit value of each channel to 8 bits, and every 8-bit one to
// 16, as QRgba64 rounds them.
TEST(PictureRgb, SixteenBitColoursRoundAsQRgba64)
{
    for (std::uint32_t v = 0; v <= 0xffffu; ++v) {
        const auto x = std::uint16_t(v);
        // Green falls as red rises and blue goes up by 7 modulo 65536, so v = 1 gives 1, 0xfffe
        // and 7, and swapping two of them shows. As 7 is odd, blue still takes every 16-bit value
        // once.
        const std::uint16_t other = std::uint16_t(0xffffu - v);
        const picture::Rgba64 ours = picture::Rgba64::fromRgba64(x, other, std::uint16_t(v * 7u), x);
        const QRgba64 theirs = qRgba64(x, other, std::uint16_t(v * 7u), x);
        ASSERT_EQ(ours.toArgb32(), theirs.toArgb32()) << v;
        static_assert(sizeof(ours) == sizeof(theirs));
        // Comparing bytes checks the order of the channels in memory too, which needs the equal
        // sizes asserted above.
        ASSERT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << v;
        EXPECT_EQ(picture::eightOf(x), theirs.red8());
    }
    for (std::uint32_t c : {0x00000000u, 0xffffffffu, 0x80ff0001u, 0x01020304u, 0x7f7f7f7fu, 0xfe123456u}) {
        const picture::Rgba64 ours = picture::Rgba64::fromArgb32(c);
        const QRgba64 theirs = QRgba64::fromArgb32(c);
        EXPECT_EQ(std::memcmp(&ours, &theirs, sizeof ours), 0) << std::hex << c;
        EXPECT_EQ(ours.isOpaque(), theirs.isOpaque());
    }
}

} // namespace
