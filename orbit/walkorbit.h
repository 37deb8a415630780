#pragma once

#include "orbitstep.h"
#include "view.h"
#include "weighttable.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace orbit {

// The same orbit as a plot run's, from the origin through the same map and
// projection, for pictures made without a window: as many steps as asked
// for, with no pacing delay (which draws nothing), no pump, and each
// e^(10u) of the map evaluated once (fwithoneexp, the same bits). The points
// of the steps after the first `skip` go to plot(twipspoint), or to
// plot(twipspoint, state, step) where the plotter takes them. Every `chunk`
// steps, and after the last, keepgoing(stepsdone) is asked whether to go
// on; the walk returns false if it said no. Throws runtimefault on an
// arithmetic fault, before the faulty step's point is plotted.
template <class plotter, class progress>
bool walkorbitafter(std::int64_t skip, std::int64_t steps, const viewfields& view, plotter&& plot,
                    progress&& keepgoing, std::int64_t chunk = std::int64_t(1) << 20)
{
    const weighttable weight = butterflyweights();
    // Nothing can change the view during a walk: its angles are turned once.
    const viewturns turns = turnsof(view);
    faultwatch faults;
    point3 state;
    for (std::int64_t done = 0; done < steps;) {
        const std::int64_t end = std::min(steps, done + chunk);
        std::int64_t step = done + 1;
        for (; step <= std::min(end, skip); ++step)
            orbitstep<fwithoneexp>(state, weight, view, turns, faults, step);
        for (; step <= end; ++step) {
            const twipspoint at = orbitstep<fwithoneexp>(state, weight, view, turns, faults, step);
            // A plotter may take the step's state and number besides.
            if constexpr (std::is_invocable_v<plotter, twipspoint, const point3&, std::int64_t>)
                plot(at, state, step);
            else
                plot(at);
        }
        done = end;
        if (!keepgoing(done))
            return false;
    }
    return true;
}

// Every step's point, none skipped.
template <class plotter, class progress>
bool walkorbit(std::int64_t steps, const viewfields& view, plotter&& plot, progress&& keepgoing,
               std::int64_t chunk = std::int64_t(1) << 20)
{
    return walkorbitafter(0, steps, view, plot, keepgoing, chunk);
}

} // namespace orbit
