#pragma once

#include "arithmeticfaults.h"
#include "mapstep.h"
#include "view.h"

#include <algorithm>
#include <cstdint>

namespace orbit {

// The same orbit as a plot run's, from the origin through the same map and
// projection, for pictures made without a window: as many steps as asked
// for, with no pacing delay (which draws nothing) and no pump. Each point
// goes to plot(screenpoint). Every `chunk` steps, and after the last,
// keepgoing(stepsdone) is asked whether to go on; the walk returns false
// if it said no. Throws runtimefault on an arithmetic fault, before the
// faulty step's point is plotted.
template <class plotter, class progress>
bool walkorbit(std::int64_t steps, const viewfields& view, plotter&& plot, progress&& keepgoing,
               std::int64_t chunk = std::int64_t(1) << 20)
{
    const weighttable weight = butterflyweights();
    const double zshift = -0.1;
    // Nothing can change the view during a walk: its angles are turned once.
    const viewangles angles = turnsof(view);
    faultwatch faults;
    point3 state;
    for (std::int64_t done = 0; done < steps;) {
        const std::int64_t end = std::min(steps, done + chunk);
        for (std::int64_t step = done + 1; step <= end; ++step) {
            state = mapstep(state, weight, zshift);
            const screenpoint at = projectpoint(state, view, angles);
            faults.check(step, state, at);
            plot(at);
        }
        done = end;
        if (!keepgoing(done))
            return false;
    }
    return true;
}

} // namespace orbit
