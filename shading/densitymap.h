#pragma once

#include "densityramp.h"
#include "densitystyle.h"
#include "pixelcells.h"
#include "pointchunk.h"

#include "canvas/pixelgrid.h"

#include "orbit/view.h"

#include "picture/geometry.h"
#include "picture/image.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace canvas {
class CanvasImage;
}

namespace parallel {
class WorkCrew;
}

namespace shading {

// One more visit of a pixel visited `visits` times. A count stops at its
// largest value rather than wrapping round to none.
constexpr std::uint32_t oneMoreVisit(std::uint32_t visits)
{
    return visits + (visits != UINT32_MAX);
}

// How often the orbit falls on each pixel of a picture, counted in one
// array: a density picture shows where the orbit passes often.
//
// A walk's points are counted on the walking thread, each a few steps
// after it is made: its pixel is found and its count fetched into the
// cache at once, and counted once the fetch has long arrived. The walk's
// step is a chain of dependent operations that leaves the processor room
// for this work beside it, but not for a wait on the memory, which
// counting each point as it comes would make it take.
class DensityMap {
public:
    // Throws orbitplot::OutOfMemory when the counts cannot be had.
    DensityMap(picture::Size size, canvas::PixelGrid grid);

    // The counts still due point into the map itself.
    DensityMap(const DensityMap&) = delete;
    DensityMap& operator=(const DensityMap&) = delete;

    // One more visit of the pixel that `at` falls on, if it lies inside.
    void add(orbit::TwipsPoint at)
    {
        std::uint32_t* const visits = countOf(at);
        __builtin_prefetch(visits, 1);
        std::uint32_t*& due = m_due[m_nextDue++ % lag];
        *due = oneMoreVisit(*due);
        due = visits;
    }
    // The same for each of a chunk's points.
    void addAll(const PointChunk& chunk)
    {
        countDue();
        m_countedElsewhere = true;
        count(chunk.at);
    }
    // One more visit of each pixel of `chunk`, all of them on the map.
    void addCells(const CellChunk& chunk)
    {
        countDue();
        // The visits of one pixel gathered in a register while the points
        // stay on it, as one after another often does: counted in memory
        // at each point, each count would wait on the last.
        std::uint32_t most = m_mostOfCells;
        std::uint32_t pixel = UINT32_MAX; // no cell's
        std::uint64_t visits = 0;
        const auto countThem = [&] {
            if (!visits)
                return;
            std::uint32_t& counted =
                m_counts[std::size_t(chunk.y(pixel)) * std::size_t(m_width) + std::size_t(chunk.x(pixel))];
            counted = std::uint32_t(std::min<std::uint64_t>(counted + visits, UINT32_MAX));
            most = std::max(most, counted);
        };
        for (const std::uint32_t cell : chunk.cells) {
            if (cell != pixel) {
                countThem();
                pixel = cell;
                visits = 0;
            }
            ++visits;
        }
        countThem();
        m_mostOfCells = most;
    }

    // Paints every visited pixel in the colour of its count, its shade
    // taken from the counts of the whole picture (`whole`, where this map
    // holds one strip of it) or of this map's; its rows shared out among
    // `crew` where one is given.
    void paintOnto(canvas::CanvasImage& picture, const DensityStyle& style = {}, const VisitTally* whole = nullptr,
                   parallel::WorkCrew* crew = nullptr);

    // Every pixel unvisited again, the points from now on placed by
    // `grid`: as made anew, its memory kept.
    void restart(canvas::PixelGrid grid)
    {
        countDue();
        m_grid = grid;
        std::fill(m_counts.begin(), m_counts.end(), 0);
        m_nextDue = 0;
        m_mostOfCells = 0;
        m_countedElsewhere = false;
    }

    // The counts themselves, a row of the map after another, for counts
    // found elsewhere to be put in.
    std::span<std::uint32_t> cells()
    {
        countDue();
        m_countedElsewhere = true;
        return {m_counts.data(), m_counts.size()};
    }

    // What the shades take from this map's counts, once all are counted.
    VisitTally tally(const DensityStyle& style);

    // Every pixel's count of visits, a row at a time from the top, once
    // all are counted.
    std::span<const std::uint32_t> counts()
    {
        countDue();
        return {m_counts.begin(), m_counts.end()};
    }

    // `fine`, the picture `painted` at 16 bits a channel, its visited
    // pixels that still show their colour (that "end" has not covered)
    // at 16 bits of the map too.
    void refine(const picture::Image& painted, picture::Image& fine, const DensityStyle& style,
                const VisitTally* whole = nullptr) const;

private:
    // Steps between a point and its count: enough for its fetch to
    // arrive from the memory, a handful of cache lines in all.
    static constexpr unsigned lag = 32;

    // The count of the pixel that `at` falls on, or one of no pixel.
    std::uint32_t* countOf(orbit::TwipsPoint at)
    {
        const int px = m_grid.pixelX(at.x);
        const int py = m_grid.pixelY(at.y);
        if (unsigned(px) >= unsigned(m_width) || unsigned(py) >= unsigned(m_height))
            return &m_offPicture;
        return &m_counts[std::size_t(py) * std::size_t(m_width) + std::size_t(px)];
    }

    // The most visits of a pixel, once all are counted.
    std::uint32_t mostVisits() const
    {
        return m_counts.empty() ? 0 : *std::max_element(m_counts.begin(), m_counts.end());
    }

    // Every count still due, counted now.
    void countDue()
    {
        for (std::uint32_t*& due : m_due) {
            *due = oneMoreVisit(*due);
            due = &m_offPicture;
        }
    }

    void count(std::span<const orbit::TwipsPoint> noted);

    int m_width;
    int m_height;
    canvas::PixelGrid m_grid;
    ZeroCells<std::uint32_t> m_counts;
    std::uint32_t m_offPicture = 0; // counts the points of no pixel, never read
    std::array<std::uint32_t*, lag> m_due;
    std::uint64_t m_nextDue = 0; // 0 while add() has counted nothing
    // The most visits of a pixel, where only addCells() has counted.
    std::uint32_t m_mostOfCells = 0;
    bool m_countedElsewhere = false;
};

} // namespace shading
