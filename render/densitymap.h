#pragma once

#include "canvas/pixelgrid.h"

#include "orbit/view.h"

#include <QSize>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace canvas {
class canvasimage;
}

namespace render {

// One more visit of a pixel visited `visits` times. A count stops at its
// largest value rather than wrapping round to none.
constexpr std::uint32_t onemorevisit(std::uint32_t visits)
{
    return visits + (visits != UINT32_MAX);
}

// How often the orbit falls on each pixel of a picture, counted in one
// array: a density picture shows where the orbit passes often. The walk of
// the orbit only notes its points; a thread of the map's own finds each
// one's pixel and counts it while the walk goes on.
class densitymap {
public:
    // Throws orbit::runtimefault when the counts cannot be had.
    densitymap(QSize size, canvas::pixelgrid grid);
    ~densitymap();

    densitymap(const densitymap&) = delete;
    densitymap& operator=(const densitymap&) = delete;

    // One more visit of the pixel that `at` falls on, if it lies inside.
    void add(orbit::twipspoint at)
    {
        if (filling->count == blocksize) [[unlikely]]
            handover();
        filling->points[std::size_t(filling->count++)] = at;
    }

    // Paints every visited pixel in the colour of its count.
    void paintonto(canvas::canvasimage& picture);

private:
    static constexpr int blocksize = 16384;
    struct block {
        std::array<orbit::twipspoint, blocksize> points;
        int count = 0;
    };

    // Hands the filled block to the counter, and goes on filling the other
    // once the counter is done with it.
    void handover();
    // Hands over what is noted, and waits until all of it is counted.
    void countall();
    // The counting thread.
    void countblocks();
    void count(const block& noted);

    int width;
    int height;
    canvas::pixelgrid grid;
    std::vector<std::uint32_t> counts;

    std::unique_ptr<std::array<block, 2>> blocks = std::make_unique<std::array<block, 2>>();
    block* filling = &(*blocks)[0];
    std::mutex handing;
    std::condition_variable handed;
    block* tocount = nullptr; // guarded by `handing`; null once counted
    bool ending = false;      // likewise
    std::thread counter;
};

} // namespace render
