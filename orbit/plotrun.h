#pragma once

#include "arithmeticfaults.h"
#include "drawingsurface.h"
#include "eventpump.h"
#include "mapstep.h"
#include "plotfields.h"
#include "view.h"

#include <cmath>
#include <cstdint>

namespace orbit {

inline constexpr std::int32_t stepsperrun = 2'000'000;

// The pacing delay: npace evaluations of e^1, each thrown away. The volatile
// argument and result keep the compiler from folding or dropping them.
// Nothing runs inside the delay that could look at ipace, so the counter
// lives in a register and reaches the field when the delay ends. It counts
// from 1 to npace and stops one past it; only that last increment can
// overflow, so only it is checked.
inline void pacingdelay(plotfields& fields)
{
    const std::int32_t bound = fields.npace;
    volatile double exponent = 1;
    volatile double discarded = 0;
    std::int32_t ipace = 1;
    for (; ipace < bound; ++ipace)
        discarded = std::exp(exponent);
    if (ipace == bound) {
        discarded = std::exp(exponent);
        ipace = incremented(ipace, "ipace");
    }
    fields.ipace = ipace;
    (void)discarded;
}

// The horizontal and the vertical axis through the view's origin, each
// reaching one unit of the map either way.
template <drawingsurface surfacetype>
void drawaxes(surfacetype& surface, const viewfields& view)
{
    surface.drawline(static_cast<float>(view.xoff - view.xscale), static_cast<float>(view.yoff),
                     static_cast<float>(view.xoff + view.xscale), static_cast<float>(view.yoff), axiscolour);
    surface.drawline(static_cast<float>(view.xoff), static_cast<float>(view.yoff + view.yscale),
                     static_cast<float>(view.xoff), static_cast<float>(view.yoff - view.yscale), axiscolour);
}

// The dot and the text "end" that mark the end of a run.
template <drawingsurface surfacetype>
void drawendmarker(surfacetype& surface)
{
    surface.drawpoint(200, 7000);
    surface.printtext("end");
}

// What the Start button does: sets the view, draws the axes, then plots
// 2,000,000 steps of the map from the origin, pumping events before each,
// and ends with a dot and "end" at (200, 7000). Returns early when the pump
// reports that the program is ending; throws runtimefault on an arithmetic
// fault, before anything of the faulty step is drawn.
//
// The map and the projection are compiled into the loop. The fault watch
// reads the flags out of line, and only once it has compared the new state
// and point, which every operation of the step feeds.
template <drawingsurface surfacetype, eventpump pumptype>
void plotrun(plotfields& fields, surfacetype& surface, pumptype& pump)
{
    viewfields& view = fields.view;
    view.xoff = 12000;
    view.yoff = 7500;
    view.xscale = 8000;
    view.yscale = 8000;

    drawaxes(surface, view);

    view.theta = 0;
    view.phi = 0;
    view.rho = 0;
    fields.weight = butterflyweights();
    const double zshift = -0.1;
    fields.npace = 3;
    point3 state;
    fields.nstep = 1;
    faultwatch faults;
    viewturns turns(view);

    // The fields are read afresh at every step: a run started from inside
    // the pump sets them too, and leaves nstep past the end for this one.
    do {
        pump.pumpevents();
        if (pump.ending())
            return;
        pacingdelay(fields);
        state = mapstep(state, fields.weight, zshift);
        const screenpoint at = projectpoint(state, view, turns);
        faults.check(fields.nstep, state, at);
        surface.drawpoint(at.x, at.y, orbitcolour);
        fields.nstep = incremented(fields.nstep, "nstep");
    } while (fields.nstep <= stepsperrun);

    drawendmarker(surface);
}

} // namespace orbit
