#include "dirtytiles.h"

#include <algorithm>

namespace canvas {

DirtyTiles::DirtyTiles(QSize imageSize)
    : m_image(QPoint(0, 0), imageSize), m_columns(((imageSize.width() - 1) >> shift) + 1),
      m_rows(((imageSize.height() - 1) >> shift) + 1), m_tiles(std::size_t(m_columns * m_rows), Tile::Unchanged)
{
}

void DirtyTiles::mark(const QRect& area)
{
    const QRect inside = area.intersected(m_image);
    if (inside.isEmpty())
        return;
    for (int row = inside.top() >> shift; row <= inside.bottom() >> shift; ++row)
        std::fill_n(m_tiles.begin() + row * m_columns + (inside.left() >> shift),
                    (inside.right() >> shift) - (inside.left() >> shift) + 1, Tile::Changed);
}

QRegion DirtyTiles::take()
{
    constexpr int size = 1 << shift;
    QRegion region;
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
            region += QRect(first * size, row * size, (column - first) * size, size).intersected(m_image);
        }
    }
    return region;
}

} // namespace canvas
