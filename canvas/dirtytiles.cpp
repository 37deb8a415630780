#include "dirtytiles.h"

#include <algorithm>

namespace canvas {

dirtytiles::dirtytiles(QSize imagesize)
    : image(QPoint(0, 0), imagesize), columns(((imagesize.width() - 1) >> shift) + 1),
      rows(((imagesize.height() - 1) >> shift) + 1), tiles(std::size_t(columns * rows), tile::unchanged)
{
}

void dirtytiles::mark(const QRect& area)
{
    const QRect inside = area.intersected(image);
    if (inside.isEmpty())
        return;
    for (int row = inside.top() >> shift; row <= inside.bottom() >> shift; ++row)
        std::fill_n(tiles.begin() + row * columns + (inside.left() >> shift),
                    (inside.right() >> shift) - (inside.left() >> shift) + 1, tile::changed);
}

QRegion dirtytiles::take()
{
    constexpr int size = 1 << shift;
    QRegion region;
    for (int row = 0; row < rows; ++row) {
        tile* line = tiles.data() + row * columns;
        for (int column = 0; column < columns;) {
            if (line[column] == tile::unchanged) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && line[column] == tile::changed)
                line[column++] = tile::unchanged;
            region += QRect(first * size, row * size, (column - first) * size, size).intersected(image);
        }
    }
    return region;
}

} // namespace canvas
