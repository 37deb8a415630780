#pragma once

#include "pixelgrid.h"

#include "orbit/view.h"

#include <QRgb>
#include <QSize>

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
    // A count stops at its largest value rather than wrapping round.
    void add(orbit::screenpoint at)
    {
        const int px = grid.pixelx(at.x);
        const int py = grid.pixely(at.y);
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            return;
        std::uint32_t& count = counts[std::size_t(py) * std::size_t(width) + std::size_t(px)];
        count += count != UINT32_MAX;
    }

    std::uint32_t visits(int x, int y) const { return counts[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }

    // Paints every visited pixel in the colour of its count.
    void paintonto(canvasimage& canvas) const;

private:
    int width;
    int height;
    pixelgrid grid;
    std::vector<std::uint32_t> counts;
};

// The colour of a pixel visited `visits` times (at least once) when the
// most visited pixel has `most`: on a logarithmic scale, from the orbit's
// red through orange and yellow towards white. Never darker for more visits.
QRgb densitycolour(std::uint32_t visits, std::uint32_t most);
