#pragma once

// The orbit of the window's picture against that of a render, pixel for
// pixel: the render draws the same picture some rows lower.

#include "testgeometry.h"

#include <QImage>

#include <string>

namespace geometry {

struct orbitcomparison {
    long shownred = 0;        // red pixels of the shown picture compared
    long differences = 0;     // pixels red in one picture and not in the other
    long lastrowrendered = 0; // red pixels of the render against the shown picture's last row
    std::string first;        // where the first difference lies, row by row; empty if none
};

// The red pixels of `shown` from row `fromrow` on against those of
// `rendered` `offset` rows lower, over the rows and columns both hold.
inline orbitcomparison compareorbits(const QImage& shown, const QImage& rendered, int offset, int fromrow = 0)
{
    orbitcomparison c;
    for (int y = fromrow; y < shown.height() && y + offset < rendered.height(); ++y)
        for (int x = 0; x < shown.width() && x < rendered.width(); ++x) {
            const bool inshown = shown.pixel(x, y) == red;
            const bool inrender = rendered.pixel(x, y + offset) == red;
            c.shownred += inshown;
            c.lastrowrendered += y == shown.height() - 1 && inrender;
            if (inshown != inrender && c.differences++ == 0)
                c.first = std::to_string(x) + "," + std::to_string(y) +
                          (inshown ? " is red in the shown picture only" : " is red in the render only");
        }
    return c;
}

} // namespace geometry
