#pragma once

#include "faultwatch.h"
#include "orbitstep.h"
#include "point3.h"
#include "view.h"
#include "weighttable.h"

#include <algorithm>
#include <cstdint>

namespace orbit {

// The walk of a picture (walkorbit.h), taken in parts: it stops where it
// is asked to, and goes on from there when asked again, the same steps of
// the same bits as one walk. Work of another kind may run on its thread
// between the parts.
class resumablewalk {
public:
    explicit resumablewalk(const viewfields& walkView)
        : view(walkView), weight(butterflyweights()), turns(turnsof(walkView))
    {
    }

    std::int64_t stepsdone() const { return done; }

    // Walks on to step `upto`, each step's point to plot(twipspoint,
    // state, step), asking keepgoing(stepsdone) after each `chunk` steps
    // whether to go on; false where it said no. Throws runtimefault on a
    // fault, before the faulty step's point is plotted.
    template <class plotter, class progress>
    bool walkto(std::int64_t upto, plotter&& plot, progress&& keepgoing, std::int64_t chunk = std::int64_t(1) << 20)
    {
        // The flags were checked at every step before; what ran since is
        // not the walk's.
        faults.resume();
        while (done < upto) {
            const std::int64_t end = std::min(upto, done + chunk);
            for (std::int64_t step = done + 1; step <= end; ++step) {
                const twipspoint at = orbitstep<fwithoneexp>(state, weight, view, turns, faults, step);
                plot(at, state, step);
            }
            done = end;
            if (!keepgoing(done))
                return false;
        }
        return true;
    }

private:
    viewfields view;
    weighttable weight;
    viewturns turns;
    faultwatch faults;
    point3 state;
    std::int64_t done = 0;
};

} // namespace orbit
