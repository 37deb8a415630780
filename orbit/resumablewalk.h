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
        : m_view(fields), m_weight(map.weight), m_scalars(map.scalars), m_turns(turnsOf(fields)), m_faults(map.start),
          m_state(map.start), m_skip(skipped)
    {
    }

    std::int64_t stepsDone() const { return m_done; }

    // Walks on to step `upto`, each plotted step's point to plot(TwipsPoint),
    // or to plot(TwipsPoint, state, step) where the plotter takes them,
    // telling told(stepsDone) after each `chunk` steps, whose throw stops
    // the walk there, to go on from there when asked again. Throws
    // RuntimeFault on an arithmetic fault, before the faulty step's point
    // is plotted.
    template <class Plot, class Progress>
    void walkTo(std::int64_t upto, Plot&& plot, Progress&& told, std::int64_t chunk = std::int64_t(1) << 20)
    {
        // The flags were checked at every step before; what ran since is
        // not the walk's.
        m_faults.resume();
        // The walk's own copies, which no plotter's store can reach, so
        // that they stay in registers through the steps.
        const ViewFields fields = m_view;
        const WeightTable weights = m_weight;
        const MapScalars constants = m_scalars;
        const ViewTurns angles = m_turns;
        Point3 now = m_state;
        FaultWatch watch = m_faults;
        std::int64_t walked = m_done;
        const Keeper kept{*this, now, watch, walked};
        walkLoop(
            walked, upto, m_skip, chunk,
            [&](std::int64_t step) { orbitStep<fWithOneExp>(now, weights, constants, fields, angles, watch, step); },
            [&](std::int64_t step) {
                const TwipsPoint at = orbitStep<fWithOneExp>(now, weights, constants, fields, angles, watch, step);
                if constexpr (std::is_invocable_v<Plot, TwipsPoint, const Point3&, std::int64_t>)
                    plot(at, std::as_const(now), step);
                else
                    plot(at);
            },
            told);
    }

private:
    // Puts the copies back where the walk stops, at its end, by a throw of
    // the progress or by a fault.
    struct Keeper {
        ResumableWalk& walk;
        const Point3& now;
        const FaultWatch& watch;
        const std::int64_t& walked;
        ~Keeper()
        {
            walk.m_state = now;
            walk.m_faults = watch;
            walk.m_done = walked;
        }
    };

    ViewFields m_view;
    WeightTable m_weight;
    MapScalars m_scalars;
    // Nothing can change the view during a walk: its angles are turned once.
    ViewTurns m_turns;
    FaultWatch m_faults;
    Point3 m_state;
    std::int64_t m_skip;
    std::int64_t m_done = 0;
};

} // namespace orbit
