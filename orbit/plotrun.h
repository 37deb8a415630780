#pragma once

#include "drawingsurface.h"
#include "eventpump.h"
#include "plotfields.h"

namespace orbit {

inline constexpr std::int32_t stepsperrun = 2'000'000;

// What the Start button does: sets the view, draws the axes, then plots
// 2,000,000 steps of the map from the origin, pumping events before each,
// and ends with a dot and "end" at (200, 7000). Returns early when the pump
// reports that the program is ending; throws runtimefault on an arithmetic
// fault, before anything of the faulty step is drawn.
void plotrun(plotfields& fields, drawingsurface& surface, eventpump& pump);

} // namespace orbit
