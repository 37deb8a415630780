/*
 * Keeps one flag for each tile, row after row in a single vector: marking sets flags, and take()
 * scans them all, clears them and joins marked neighbours in a row into one rectangle.
 */
#include "dirtytiles.h"

#include <algorithm>

namespace canvas {

// Rounds up, so a partial tile at the edge counts: a width of 32 gives 1 column, 33 gives 2.
DirtyTiles::DirtyTiles(picture::Size imageSize)
    : m_image(picture::Point(0, 0), imageSize), m_columns(((imageSize.width() - 1) >> shift) + 1),
      m_rows(((imageSize.height() - 1) >> shift) + 1), m_tiles(std::size_t(m_columns * m_rows), Tile::Unchanged)
{
}

void DirtyTiles::mark(const picture::Rect& area)
{
    // Clipping keeps the indices below within m_tiles.
    const picture::Rect inside = area.intersected(m_image);
    if (inside.isEmpty())
        return;
    // Right and bottom are the last pixels inside: columns 30 to 70 touch tiles 0 to 2.
    for (int row = inside.top() >> shift; row <= inside.bottom() >> shift; ++row)
        std::fill_n(m_tiles.begin() + row * m_columns + (inside.left() >> shift),
                    (inside.right() >> shift) - (inside.left() >> shift) + 1, Tile::Changed);
}

std::vector<picture::Rect> DirtyTiles::take()
{
    constexpr int size = 1 << shift;
    std::vector<picture::Rect> region;
    for (int row = 0; row < m_rows; ++row) {
        Tile* line = m_tiles.data() + row * m_columns;
        for (int column = 0; column < m_columns;) {
            if (line[column] == Tile::Unchanged) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < m_columns && line[column] == Tile::Changed)
                line[column++] = Tile::Unchanged;
            // In an image 100 wide, tiles 2 and 3 start at 64 and span 64 pixels, clipped to 36.
            region.push_back(picture::Rect(first * size, row * size, (column - first) * size, size).intersected(m_image));
        }
    }
    return region;
}

} // namespace canvas
