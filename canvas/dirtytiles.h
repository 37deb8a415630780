#pragma once

#include "picture/geometry.h"

#include <cstdint>
#include <vector>

namespace canvas {

// Which parts of an image have changed since they were last taken, in tiles
// of 32 x 32 pixels. The points a run draws in one frame touch only about a
// third of the rectangle around them, so repainting the touched tiles
// copies a third as much to the screen.
class DirtyTiles {
public:
    explicit DirtyTiles(picture::Size imageSize);

    // The tile of the pixel (x, y), which must lie inside the image.
    int tileOf(int x, int y) const { return (y >> shift) * m_columns + (x >> shift); }
    void markTile(int index) { m_tiles[std::size_t(index)] = Tile::Changed; }
    // Marks the pixel (x, y), which must lie inside the image.
    void mark(int x, int y) { markTile(tileOf(x, y)); }
    // Marks every tile that `area` overlaps.
    void mark(const picture::Rect& area);
    // The marked tiles, clipped to the image, as rows of rectangles, each
    // a run of marked tiles along a row, none overlapping another; then
    // nothing is marked.
    std::vector<picture::Rect> take();

private:
    static constexpr int shift = 5;

    // Not a character type: a store of one may alias nothing else, so that
    // marking a tile does not make a run read all its fields afresh.
    enum class Tile : std::uint8_t { Unchanged, Changed };

    picture::Rect m_image;
    int m_columns;
    int m_rows;
    std::vector<Tile> m_tiles;
};

} // namespace canvas
