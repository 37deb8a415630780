/*
 * Remembers which parts of an image changed as a grid of square tiles, one byte each. mark() sets
 * the tiles an area touches; take() returns them as a region and clears them, so a change is
 * reported once.
 */
#include "dirtytiles.h"

#include <algorithm>

dirtytiles::dirtytiles(QSize imagesize)
    : image(QPoint(0, 0), imagesize), columns(((imagesize.width() - 1) >> shift) + 1),
      rows(((imagesize.height() - 1) >> shift) + 1), tiles(std::size_t(columns * rows), 0)
{
}

void dirtytiles::mark(const QRect& area)
{
    // Clipped first, so that the tile indices below stay inside the grid.
    const QRect inside = area.intersected(image);
    if (inside.isEmpty())
        return;
    for (int row = inside.top() >> shift; row <= inside.bottom() >> shift; ++row)
        std::fill_n(tiles.begin() + row * columns + (inside.left() >> shift),
                    (inside.right() >> shift) - (inside.left() >> shift) + 1, std::uint8_t(1));
}

QRegion dirtytiles::take()
{
    constexpr int size = 1 << shift;
    QRegion region;
    for (int row = 0; row < rows; ++row) {
        std::uint8_t* line = tiles.data() + row * columns;
        for (int column = 0; column < columns;) {
            if (!line[column]) {
                ++column;
                continue;
            }
            const int first = column;
            // A run of marked tiles becomes one rectangle, which is then clipped because edge
            // tiles may reach past the image.
            while (column < columns && line[column])
                line[column++] = 0;
            region += QRect(first * size, row * size, (column - first) * size, size).intersected(image);
        }
    }
    return region;
}
