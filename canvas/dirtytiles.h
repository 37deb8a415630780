#pragma once

#include <QRegion>
#include <QSize>

#include <cstdint>
#include <vector>

namespace canvas {

// Which parts of an image have changed since they were last taken, in tiles
// of 32 x 32 pixels. The points a run draws in one frame touch only about a
// third of the rectangle around them, so repainting the touched tiles
// copies a third as much to the screen.
class dirtytiles {
public:
    explicit dirtytiles(QSize imagesize);

    // The tile of the pixel (x, y), which must lie inside the image.
    int tileof(int x, int y) const { return (y >> shift) * columns + (x >> shift); }
    void marktile(int index) { tiles[std::size_t(index)] = tile::changed; }
    // Marks the pixel (x, y), which must lie inside the image.
    void mark(int x, int y) { marktile(tileof(x, y)); }
    // Marks every tile that `area` overlaps.
    void mark(const QRect& area);
    // The marked tiles, clipped to the image, as rows of rectangles; then
    // nothing is marked.
    QRegion take();

private:
    static constexpr int shift = 5;

    // Not a character type: a store of one may alias nothing else, so that
    // marking a tile does not make a run read all its fields afresh.
    enum class tile : std::uint8_t { unchanged, changed };

    QRect image;
    int columns;
    int rows;
    std::vector<tile> tiles;
};

} // namespace canvas
