#pragma once

#include "pixelgrid.h"

#include "orbit/view.h"

#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

class canvasimage;

// How often the orbit falls on each pixel of a picture, counted in one
// array: a density picture shows where the orbit passes often.
class densitymap {
public:
    // Throws orbit::runtimefault when the counts cannot be had.
    densitymap(QSize size, pixelgrid grid);

    // One more visit of the pixel that `at` falls on, if it lies inside.
    // Compiled into the walk of the orbit, it only notes the point: where
    // it falls, and the count, in an array that misses the cache at almost
    // every point, are taken for a thousand points at a time.
    void add(orbit::screenpoint at)
    {
        if (pendingcount == pendinglimit) [[unlikely]]
            countpending();
        pending[pendingcount++] = at;
    }

    // How often (x, y) was visited; a count stops at its largest value
    // rather than wrapping round.
    std::uint32_t visits(int x, int y)
    {
        countpending();
        return counts[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }

    // Paints every visited pixel in the colour of its count.
    void paintonto(canvasimage& canvas);

private:
    void countpending();

    static constexpr int pendinglimit = 1024;
    std::array<orbit::screenpoint, pendinglimit> pending;
    int pendingcount = 0;
    int width;
    int height;
    pixelgrid grid;
    std::vector<std::uint32_t> counts;
};

// The colour of a pixel visited `visits` times (at least once) when the
// most visited pixel has `most`: on a logarithmic scale, from the orbit's
// red through orange and yellow towards white. Never darker for more visits.
QRgb densitycolour(std::uint32_t visits, std::uint32_t most);
