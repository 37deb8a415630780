#include "imagefile/palettepng.h"
#include "imagefile/palettestrips.h"
#include "qimagepicture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The bytes of `picture` gathered in strips of `rows` rows each.
std::optional<std::string> instrips(const QImage& picture, int rows, int threads)
{
    imagefile::PaletteStrips gathered(testpicture::pictureSize(picture.size()), threads);
    for (int top = 0; top < picture.height(); top += rows) {
        const auto strip =
            std::make_shared<QImage>(picture.copy(0, top, picture.width(), std::min(rows, picture.height() - top)));
        if (!gathered.add(testpicture::pictureOf(*strip), strip))
            return std::nullopt;
    }
    std::string bytes;
    if (!gathered.write({{"Software", "test"}}, [&](const std::string& made) { bytes.append(made); }))
        return std::nullopt;
    return bytes;
}

// Colours that first appear in later strips, and again in earlier ones'
// places: gathered strip by strip, on one thread or several, the PNG is
// the one written whole, byte for byte.
TEST(PaletteStrips, WriteThePictureWrittenWhole)
{
    for (const int colours : {2, 5, 17, 200}) {
        QImage picture(61, 45, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                // New colours further down, and runs of one colour.
                const int i = ((y / 4) * 13 + x / 7) % colours;
                picture.setPixel(x, y, qRgb(i, (255 - i) ^ y % 2, (i * 37) % 256));
            }
        picture.setText(QStringLiteral("Software"), QStringLiteral("test"));
        const std::optional<std::string> whole = imagefile::palettePng(testpicture::pictureOf(picture));
        ASSERT_TRUE(whole);
        for (const int rows : {1, 7, 45})
            for (const int threads : {1, 4}) {
                const std::optional<std::string> gathered = instrips(picture, rows, threads);
                ASSERT_TRUE(gathered) << colours << " colours, strips of " << rows;
                EXPECT_EQ(*gathered, *whole) << colours << " colours, strips of " << rows << ", " << threads;
            }
    }
}

// More than 256 colours over the strips, though no strip alone has them:
// nothing is written.
TEST(PaletteStrips, DeclineAPictureOfMoreThan256Colours)
{
    QImage picture(200, 2, QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x) {
        picture.setPixel(x, 0, qRgb(x, 0, 0));
        picture.setPixel(x, 1, qRgb(0, x, 1));
    }
    EXPECT_FALSE(instrips(picture, 1, 2));
    EXPECT_TRUE(instrips(picture.copy(0, 0, 128, 2), 1, 2));
}

} // namespace
