#pragma once

#include "view.h"

namespace orbit {

// The view that the window's Start sets, and every picture of the orbit
// starts from: the map's origin at (12000, 7500) twips, 8000 twips to one
// unit of the map, all three angles 0. It shows the map's x across and its
// z upwards.
inline constexpr ViewFields standardView{.xoff = 12000, .yoff = 7500, .xscale = 8000, .yscale = 8000};

// Where a run marks its end with a dot and "end", in twips.
inline constexpr TwipsPoint endMarkerAt{200, 7000};

} // namespace orbit
