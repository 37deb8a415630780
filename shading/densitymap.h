#pragma once

#include "densityramp.h"
#include "densitystyle.h"
#include "pixelcells.h"
#include "pointchunk.h"
#include "pointrelay.h"

#include "canvas/pixelgrid.h"

#include "orbit/view.h"

#include "picture/geometry.h"
#include "picture/image.h"

#include <algorithm>
#include <cstdint>
#include <span>

namespace canvas {
class CanvasImage;
}

namespace shading {

// One more visit of a pixel visited `visits` times. A count stops at its
// largest value rather than wrapping round to none.
constexpr std::uint32_t oneMoreVisit(std::uint32_t visits)
{
    return visits + (visits != UINT32_MAX);
}

// How often the orbit falls on each pixel of a picture, counted in one
// array: a density picture shows where the orbit passes often. The walk of
// the orbit only notes its points; a thread of the map's own finds each
// one's pixel and counts it while the walk goes on.
class DensityMap {
public:
    // Throws orbitplot::OutOfMemory when the counts cannot be had. Unrelayed,
    // the map counts on the thread that adds.
    DensityMap(picture::Size size, canvas::PixelGrid grid, bool relayed = true);

    // One more visit of the pixel that `at` falls on, if it lies inside.
    void add(orbit::TwipsPoint at) { m_points.add(at); }
    // The same for each of a chunk's points, on this thread.
    void addAll(const PointChunk& chunk)
    {
        m_points.takeAll();
        count(chunk.at);
    }
    // One more visit of each pixel of `chunk`, all of them on the map.
    void addCells(const CellChunk& chunk)
    {
        m_points.takeAll();
        for (const std::uint32_t cell : chunk.cells) {
            std::uint32_t& visits =
                m_counts[std::size_t(chunk.y(cell)) * std::size_t(m_width) + std::size_t(chunk.x(cell))];
            visits = oneMoreVisit(visits);
        }
    }

    // Paints every visited pixel in the colour of its count, its shade
    // taken from the counts of the whole picture (`whole`, where this map
    // holds one strip of it) or of this map's.
    void paintOnto(canvas::CanvasImage& picture, const DensityStyle& style = {}, const VisitTally* whole = nullptr);

    // Every pixel unvisited again, the points from now on placed by
    // `grid`: as made anew, its memory kept.
    void restart(canvas::PixelGrid grid)
    {
        m_points.takeAll();
        m_grid = grid;
        std::fill(m_counts.begin(), m_counts.end(), 0);
    }

    // The counts themselves, a row of the map after another, for counts
    // found elsewhere to be put in.
    std::span<std::uint32_t> cells()
    {
        m_points.takeAll();
        return {m_counts.data(), m_counts.size()};
    }

    // What the shades take from this map's counts, once all are counted.
    VisitTally tally(const DensityStyle& style);

    // Every pixel's count of visits, a row at a time from the top, once
    // all are counted.
    std::span<const std::uint32_t> counts()
    {
        m_points.takeAll();
        return {m_counts.begin(), m_counts.end()};
    }

    // `fine`, the picture `painted` at 16 bits a channel, its visited
    // pixels that still show their colour (that "end" has not covered)
    // at 16 bits of the map too.
    void refine(const picture::Image& painted, picture::Image& fine, const DensityStyle& style,
                const VisitTally* whole = nullptr) const;

private:
    void count(std::span<const orbit::TwipsPoint> noted);

    int m_width;
    int m_height;
    canvas::PixelGrid m_grid;
    ZeroCells<std::uint32_t> m_counts;
    PointRelay m_points; // last: it counts into all of the above
};

} // namespace shading
