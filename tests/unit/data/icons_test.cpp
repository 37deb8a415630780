// The small icons, as a desktop shows them: the orbit must be seen, not
// faint strokes lost in the black.
#include "testgeometry.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(Icons, EverySmallSizeShowsTheOrbitOverItsAxes)
{
    for (const int size : {16, 24, 32, 48}) {
        const QString path = QStringLiteral(ORBITPLOT_DATA_DIR "/hicolor/%1x%1/apps/org.orbitplot.orbitplot.png")
                                 .arg(size);
        const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(icon.size(), QSize(size, size)) << path.toStdString();
        // A fifth of its pixels or more red, the axes' green through the
        // middle, and black around them.
        EXPECT_GE(geometry::count(icon, geometry::red) * 5, size * size) << size;
        EXPECT_GE(geometry::count(icon, geometry::green), size / 2) << size;
        EXPECT_GE(geometry::count(icon, geometry::black) * 4, size * size) << size;
    }
}

} // namespace
