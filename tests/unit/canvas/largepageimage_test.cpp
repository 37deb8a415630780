#include "canvas/largepageimage.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

// An image in memory of our own, small or in large pages, lays out its
// lines as Qt's own does, is written into, and is shared and copied on
// writing like any image.
TEST(LargePageImage, BehavesAsAnImageOfQtsOwn)
{
    for (const QSize size : {QSize(1, 1), QSize(37, 23), QSize(1521, 1081), QSize(2048, 1024)})
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
            QImage image = canvas::largePageImage(size, format);
            ASSERT_FALSE(image.isNull()) << size.width() << " x " << size.height();
            const QImage plain(size, format);
            EXPECT_EQ(image.size(), size);
            EXPECT_EQ(image.format(), format);
            EXPECT_EQ(image.bytesPerLine(), plain.bytesPerLine()) << size.width() << " x " << size.height();

            image.fill(Qt::black);
            const QImage kept = image; // shares the pixels
            const QPoint corner(size.width() - 1, size.height() - 1);
            image.setPixel(corner, qRgb(255, 255, 255));
            EXPECT_EQ(QColor(image.pixel(corner)), QColor(Qt::white));
            EXPECT_EQ(QColor(kept.pixel(corner)), QColor(Qt::black)) << size.width() << " x " << size.height();
        }
}

} // namespace
