#pragma once

#include "colour.h"

#include <string_view>

namespace orbit {

// Where a run draws: coordinates in twips (1/1440 inch) from the top-left
// corner, y downwards. The surface keeps a current drawing position.
//   drawline(x1, y1, x2, y2, c)  a one-pixel line, clipped; the position
//                                moves to (x2, y2)
//   drawpoint(x, y, c)           one pixel, clipped; the position moves to
//                                (x, y)
//   drawpoint(x, y)              as above, in the surface's foreground colour
//   printtext(text)              text with its top-left corner at the current
//                                position, in the foreground colour and the
//                                surface's font
// A run is compiled for its surface rather than calling through a virtual
// table: a point costs a few dozen instructions, and a call would be a
// sizeable share of them.
template <class Surface>
concept DrawingSurface = requires(Surface& s, float x, float y, Colour c, std::string_view text) {
    s.drawline(x, y, x, y, c);
    s.drawpoint(x, y, c);
    s.drawpoint(x, y);
    s.printtext(text);
};

} // namespace orbit
