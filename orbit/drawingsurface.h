#pragma once

#include "colour.h"

#include <string_view>

namespace orbit {

// Where a run draws: coordinates in twips (1/1440 inch) from the top-left
// corner, y downwards. The surface keeps a current drawing position.
class drawingsurface {
public:
    virtual ~drawingsurface() = default;

    // A one-pixel line, clipped; the position moves to (x2, y2).
    virtual void drawline(float x1, float y1, float x2, float y2, colour c) = 0;
    // One pixel, clipped; the position moves to (x, y).
    virtual void drawpoint(float x, float y, colour c) = 0;
    // As above, in the surface's foreground colour.
    virtual void drawpoint(float x, float y) = 0;
    // Text with its top-left corner at the current position, in the
    // foreground colour and the surface's font.
    virtual void printtext(std::string_view text) = 0;
};

} // namespace orbit
