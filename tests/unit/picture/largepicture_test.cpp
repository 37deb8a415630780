#include "picture/image.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// A picture uninitialised, small or in large pages, as a canvas has it,
// lays out its lines as Qt's own does, is written into, and is shared and
// copied on writing like any image.
TEST(LargePicture, BehavesAsAnImageOfQtsOwn)
{
    struct kind {
        picture::Format ours;
        QImage::Format qts;
    };
    for (const QSize size : {QSize(1, 1), QSize(37, 23), QSize(1521, 1081), QSize(2048, 1024)})
        for (const kind format : {kind{picture::Format::RGB32, QImage::Format_RGB32},
                                  kind{picture::Format::Indexed8, QImage::Format_Indexed8}}) {
            picture::Image image(size.width(), size.height(), format.ours);
            ASSERT_FALSE(image.isNull()) << size.width() << " x " << size.height();
            const QImage plain(size, format.qts);
            EXPECT_EQ(image.width(), size.width());
            EXPECT_EQ(image.height(), size.height());
            EXPECT_EQ(image.format(), format.ours);
            EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine()) << size.width() << " x " << size.height();

            const bool indexed = format.ours == picture::Format::Indexed8;
            if (indexed)
                image.setColourTable({picture::rgb(0, 0, 0), picture::rgb(255, 255, 255)});
            image.fill(indexed ? 0 : picture::rgb(0, 0, 0));
            const picture::Image kept = image; // shares the pixels
            const int x = size.width() - 1;
            const int y = size.height() - 1;
            image.setPixel(x, y, indexed ? 1 : picture::rgb(255, 255, 255));
            EXPECT_EQ(image.pixel(x, y), picture::rgb(255, 255, 255));
            EXPECT_EQ(kept.pixel(x, y), picture::rgb(0, 0, 0)) << size.width() << " x " << size.height();
        }
}

} // namespace
