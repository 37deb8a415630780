#pragma once

#include "pixelcells.h"
#include "pointchunk.h"
#include "pointrelay.h"

#include "canvas/pixelgrid.h"

#include "orbit/colour.h"
#include "orbit/view.h"

#include "picture/geometry.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace canvas {
class CanvasImage;
}

namespace shading {

// Which pixels of a plain picture the orbit's points fall on, a bit each.
// Every point of a plain picture takes the one colour, so where they fell
// is all there is to keep: a frame's bits stay in the processor's nearest
// caches, where the picture's own pixels, four bytes each and written in
// the orbit's wandering order, would not.
class VisitedPixels {
public:
    // Throws orbitplot::OutOfMemory when the bits cannot be had. Relayed, the
    // points added one at a time are marked on a thread of the map's own,
    // as a density map counts them.
    VisitedPixels(picture::Size size, canvas::PixelGrid grid, bool relayed = false);

    void add(orbit::TwipsPoint at) { m_points.add(at); }
    // Each of the points, on this thread.
    void addAll(std::span<const orbit::TwipsPoint> noted)
    {
        m_points.takeAll();
        mark(noted);
    }
    // Each pixel of `chunk`, all of them on the map.
    void addCells(const CellChunk& chunk)
    {
        m_points.takeAll();
        for (const std::uint32_t cell : chunk.cells) {
            const int px = chunk.x(cell);
            m_words[std::size_t(chunk.y(cell)) * std::size_t(m_wordsPerLine) + std::size_t(px) / 64] |=
                std::uint64_t(1) << (px % 64);
        }
    }

    // Every pixel unvisited again, the points from now on placed by
    // `grid`: as made anew, its memory kept.
    void restart(canvas::PixelGrid grid)
    {
        m_points.takeAll();
        m_grid = grid;
        std::fill(m_words.begin(), m_words.end(), 0);
    }

    // Sets every visited pixel of `picture` to `c`, as drawing the points
    // on it one by one would.
    void paintOnto(canvas::CanvasImage& picture, orbit::Colour c);

private:
    void mark(std::span<const orbit::TwipsPoint> noted)
    {
        for (const orbit::TwipsPoint at : noted) {
            const int px = m_grid.pixelX(at.x);
            const int py = m_grid.pixelY(at.y);
            if (unsigned(px) >= unsigned(m_width) || unsigned(py) >= unsigned(m_height))
                continue;
            m_words[std::size_t(py) * std::size_t(m_wordsPerLine) + std::size_t(px) / 64] |= std::uint64_t(1) << (px % 64);
        }
    }

    int m_width;
    int m_height;
    int m_wordsPerLine;
    canvas::PixelGrid m_grid;
    ZeroCells<std::uint64_t> m_words;
    PointRelay m_points; // last: it marks into all of the above
};

} // namespace shading
