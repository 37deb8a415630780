#pragma once

#include "resumablewalk.h"
#include "view.h"

#include <cstdint>

namespace orbit {

// The same orbit as a plot run's, from the origin through the same map and
// projection (or another member of the map's family, from its start), for pictures made without a window: as many steps as asked
// for in one walk, with no pacing delay (which draws nothing), no pump, and
// each e^(10u) of the map evaluated once (fWithOneExp, the same bits). The
// points of the steps after the first `skip` go to plot(TwipsPoint), or to
// plot(TwipsPoint, state, step) where the plotter takes them. Every `chunk`
// steps, and after the last, keepgoing(stepsDone) is asked whether to go
// on; the walk returns false if it said no. Throws RuntimeFault on an
// arithmetic fault, before the faulty step's point is plotted.
template <class plotter, class progress>
bool walkOrbitAfter(std::int64_t skip, std::int64_t steps, const ViewFields& view, const MapParameters& map,
                    plotter&& plot, progress&& keepgoing, std::int64_t chunk = std::int64_t(1) << 20)
{
    ResumableWalk walk(view, skip, map);
    return walk.walkTo(steps, plot, keepgoing, chunk);
}

// Every step's point of the window's map, none skipped.
template <class plotter, class progress>
bool walkOrbit(std::int64_t steps, const ViewFields& view, plotter&& plot, progress&& keepgoing,
               std::int64_t chunk = std::int64_t(1) << 20)
{
    return walkOrbitAfter(0, steps, view, MapParameters{}, plot, keepgoing, chunk);
}

} // namespace orbit
