#include "imagefile/palettepng.h"
#include "qimagepicture.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A picture of n colours, written as a palette PNG, holds the same pixels,
// each in as few bits as n needs.
TEST(PalettePng, HoldsThePixelsInTheFewestBits)
{
    struct palettecase {
        int colours;
        int bits;
    };
    for (const palettecase c : {palettecase{1, 1}, palettecase{2, 1}, palettecase{3, 2}, palettecase{4, 2},
                                palettecase{16, 4}, palettecase{17, 8}, palettecase{256, 8}}) {
        // Odd sizes, so that packed rows end in part of a byte; runs of
        // one colour, and colours that change at every pixel.
        QImage picture(37, 23, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const int i = (y % 2 ? x * 7 + y * 3 : x / 9 + y) % c.colours;
                picture.setPixel(x, y, qRgb(i, 255 - i, (i * 37) % 256));
            }

        const std::optional<std::string> png = imagefile::palettePng(testpicture::pictureOf(picture));
        ASSERT_TRUE(png) << c.colours << " colours";
        ASSERT_GT(png->size(), 24u);
        EXPECT_EQ(int((*png)[24]), c.bits) << c.colours << " colours"; // the header's bit depth
        const QImage decoded =
            QImage::fromData(QByteArray::fromStdString(*png), "png").convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(decoded, picture) << c.colours << " colours";
    }
}

// More colours than a palette holds: left to a writer of full colour.
TEST(PalettePng, DeclinesAPictureOfMoreThan256Colours)
{
    QImage picture(257, 3, QImage::Format_RGB32);
    picture.fill(Qt::black);
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 1, qRgb(x % 256, x / 256, 0));
    EXPECT_FALSE(imagefile::palettePng(testpicture::pictureOf(picture)));
    picture.setPixel(256, 1, qRgb(0, 0, 0));
    EXPECT_TRUE(imagefile::palettePng(testpicture::pictureOf(picture)));
}

} // namespace
