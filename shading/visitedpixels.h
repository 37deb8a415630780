#pragma once

#include "pointrelay.h"

#include "canvas/pixelgrid.h"

#include "orbit/colour.h"
#include "orbit/view.h"

#include <QSize>

#include <cstdint>
#include <span>
#include <vector>

namespace canvas {
class CanvasImage;
}

namespace shading {

// Which pixels of a plain picture the orbit's points fall on, a bit each.
// Every point of a plain picture takes the one colour, so where they fell
// is all there is to keep: a frame's bits stay in the processor's nearest
// caches, where the picture's own pixels, four bytes each and written in
// the orbit's wandering order, would not.
class visitedpixels {
public:
    // Throws orbitplot::OutOfMemory when the bits cannot be had. Relayed, the
    // points added one at a time are marked on a thread of the map's own,
    // as a density map counts them.
    visitedpixels(QSize size, canvas::PixelGrid grid, bool relayed = false);

    void add(orbit::twipspoint at) { points.add(at); }
    // Each of the points, on this thread.
    void addall(std::span<const orbit::twipspoint> noted)
    {
        points.takeAll();
        mark(noted);
    }

    // Sets every visited pixel of `picture` to `c`, as drawing the points
    // on it one by one would.
    void paintonto(canvas::CanvasImage& picture, orbit::colour c);

private:
    void mark(std::span<const orbit::twipspoint> noted)
    {
        for (const orbit::twipspoint at : noted) {
            const int px = grid.pixelX(at.x);
            const int py = grid.pixelY(at.y);
            if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
                continue;
            words[std::size_t(py) * std::size_t(wordsperline) + std::size_t(px) / 64] |= std::uint64_t(1) << (px % 64);
        }
    }

    int width;
    int height;
    int wordsperline;
    canvas::PixelGrid grid;
    std::vector<std::uint64_t> words;
    pointrelay points; // last: it marks into all of the above
};

} // namespace shading
