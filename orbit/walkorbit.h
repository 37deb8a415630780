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
// steps, and after the last, told(stepsDone) hears how far it came; what
// it throws calls the walk off and comes out of it. Throws RuntimeFault on
// an arithmetic fault, before the faulty step's point is plotted.
template <class Plot, class Progress>
void walkOrbitAfter(std::int64_t skip, std::int64_t steps, const ViewFields& view, const MapParameters& map,
                    Plot&& plot, Progress&& told, std::int64_t chunk = std::int64_t(1) << 20)
{
    ResumableWalk walk(view, skip, map);
    walk.walkTo(steps, plot, told, chunk);
}

// Every step's point of the window's map, none skipped.
template <class Plot, class Progress>
void walkOrbit(std::int64_t steps, const ViewFields& view, Plot&& plot, Progress&& told,
               std::int64_t chunk = std::int64_t(1) << 20)
{
    walkOrbitAfter(0, steps, view, MapParameters{}, plot, told, chunk);
}

} // namespace orbit
