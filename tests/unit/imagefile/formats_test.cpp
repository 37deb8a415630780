#include "imagefile/formats.h"
#include "qimagepicture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <gtest/gtest.h>

namespace {

QByteArray byQt(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

// The program's own PPM is the one Qt's writer makes, byte for byte, from
// a picture of every format it is handed, alpha and all (which it drops).
TEST(Ppm, IsQtsWritersByteForByte)
{
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBX64,
                                        QImage::Format_RGBA64}) {
        QImage picture(37, 5, QImage::Format_ARGB32);
        unsigned seed = 7;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                seed = seed * 1103515245u + 12345u;
                picture.setPixel(x, y, seed);
            }
        const QImage given = picture.convertToFormat(format);
        EXPECT_EQ(QByteArray::fromStdString(imagefile::encode(testpicture::pictureOf(given), "ppm")), byQt(given, "ppm"))
            << "format " << int(format);
    }
}

// The suffix as Qt's file names read it: after the last dot of the last
// name, empty where it has none.
TEST(Formats, TellTheFormatBySuffix)
{
    struct suffixcase {
        const char* path;
        const char* format;
    };
    for (const suffixcase c : {suffixcase{"a.png", "png"}, suffixcase{"A.PPM", "ppm"}, suffixcase{"a", "png"},
                               suffixcase{"-", "png"}, suffixcase{"dir.ppm/a", "png"}, suffixcase{"a.b.pgm", "pgm"},
                               suffixcase{".png", "png"}, suffixcase{"a.", "png"}, suffixcase{"a.nothing", ""}})
        EXPECT_EQ(imagefile::formatForPath(c.path), c.format) << c.path;
}

} // namespace
