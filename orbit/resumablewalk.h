#pragma once

#include "faultwatch.h"
#include "mapparameters.h"
#include "orbitstep.h"
#include "point3.h"
#include "view.h"
#include "walkloop.h"
#include "weighttable.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace orbit {

// The walk of a picture, from the map's start (the origin) through its map
// (the window's) and the window's projection, taken in parts: it stops where it is asked to, and goes on
// from there when asked again, the same steps of the same bits as one walk.
// Work of another kind may run on its thread between the parts. The points
// of the steps after the first `skip` are plotted.
class ResumableWalk {
public:
    explicit ResumableWalk(const ViewFields& fields, std::int64_t skipped = 0, const MapParameters& map = {})
        : view(fields), weight(map.weight), scalars(map.scalars), turns(turnsOf(fields)), faults(map.start),
          state(map.start), skip(skipped)
    {
    }

    std::int64_t stepsDone() const { return done; }

    // Walks on to step `upto`, each plotted step's point to plot(TwipsPoint),
    // or to plot(TwipsPoint, state, step) where the plotter takes them,
    // asking keepgoing(stepsDone) after each `chunk` steps whether to go
    // on; false where it said no. Throws RuntimeFault on an arithmetic
    // fault, before the faulty step's point is plotted.
    template <class plotter, class progress>
    bool walkTo(std::int64_t upto, plotter&& plot, progress&& keepgoing, std::int64_t chunk = std::int64_t(1) << 20)
    {
        // The flags were checked at every step before; what ran since is
        // not the walk's.
        faults.resume();
        // The walk's own copies, which no plotter's store can reach, so
        // that they stay in registers through the steps.
        const ViewFields fields = view;
        const WeightTable weights = weight;
        const MapScalars constants = scalars;
        const ViewTurns angles = turns;
        Point3 now = state;
        FaultWatch watch = faults;
        std::int64_t walked = done;
        const keeper kept{*this, now, watch, walked};
        return walkLoop(
            walked, upto, skip, chunk,
            [&](std::int64_t step) { orbitStep<fWithOneExp>(now, weights, constants, fields, angles, watch, step); },
            [&](std::int64_t step) {
                const TwipsPoint at = orbitStep<fWithOneExp>(now, weights, constants, fields, angles, watch, step);
                if constexpr (std::is_invocable_v<plotter, TwipsPoint, const Point3&, std::int64_t>)
                    plot(at, std::as_const(now), step);
                else
                    plot(at);
            },
            keepgoing);
    }

private:
    // Puts the copies back where the walk stops, by a no or by a fault.
    struct keeper {
        ResumableWalk& walk;
        const Point3& now;
        const FaultWatch& watch;
        const std::int64_t& walked;
        ~keeper()
        {
            walk.state = now;
            walk.faults = watch;
            walk.done = walked;
        }
    };

    ViewFields view;
    WeightTable weight;
    MapScalars scalars;
    // Nothing can change the view during a walk: its angles are turned once.
    ViewTurns turns;
    FaultWatch faults;
    Point3 state;
    std::int64_t skip;
    std::int64_t done = 0;
};

} // namespace orbit
