#pragma once

#include "drawingsurface.h"
#include "eventpump.h"
#include "faultwatch.h"
#include "mapparameters.h"
#include "orbitstep.h"
#include "plotfields.h"
#include "standardview.h"
#include "view.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

// The text of the end marker.
inline constexpr std::string_view endtext = "end";

// The dot and the text "end" that mark the end of a run.
template <drawingsurface surfacetype>
void drawendmarker(surfacetype& surface)
{
    surface.drawpoint(endmarkerat.x, endmarkerat.y);
    surface.printtext(endtext);
}

// The plot runs of one window. plotrun() is what the Start button does:
// it sets the view, draws the axes, then plots 2,000,000 steps of the map
// from the origin, pumping events before each, and ends with a dot and
// "end" at (200, 7000). Another member of the map's family is plotted
// from its own start, its weights set as the window's are.
//
// A Start clicked during a run, inside its pump, begins a run of its own
// that goes first: it sets every field afresh and draws its axes; the
// events queued behind its click are dispatched; then it plots its points
// and its end. Each interrupted run then resumes where it stood, in its
// pump: it plots one more point of its own, finds the shared nstep past
// the end and draws its end. The interrupted runs are carried as data, a
// state each, innermost last, rather than as frames on the stack, so that
// however often Start is clicked, nesting costs no stack and 32 bytes or
// so of memory a run.
//
// Every run returns at its next pump once the pump reports that the
// program is ending. An arithmetic fault throws runtimefault before
// anything of the faulty step is drawn, and ends every run.
template <drawingsurface surfacetype, eventpump pumptype>
class plotter {
public:
    plotter(plotfields& plotFields, surfacetype& plotSurface, pumptype& plotPump,
            const MapParameters& plotMap = {})
        : fields(plotFields), surface(plotSurface), pump(plotPump), cachedturns(plotFields.view), m_map(plotMap)
    {
    }

    void plotrun()
    {
        begin();
        // Inside the pump of a run in progress, that run's loop takes the
        // new one up as soon as the pump returns.
        if (runs.size() == 1)
            drive();
    }

    // How many runs are in progress, the interrupted ones included.
    std::size_t inprogress() const { return runs.size(); }

private:
    struct run {
        point3 state;          // from the map's start, the origin
        faultwatch faults;
        bool paced = false;    // the pacing delay of its next step is done
    };

    static_assert(sizeof(run) <= 32, "a nested run costs what the documentation says");

    void begin()
    {
        viewfields& view = fields.view;
        view.xoff = standardview.xoff;
        view.yoff = standardview.yoff;
        view.xscale = standardview.xscale;
        view.yscale = standardview.yscale;
        drawaxes(surface, view);
        view.theta = standardview.theta;
        view.phi = standardview.phi;
        view.rho = standardview.rho;
        fields.weight = m_map.weight;
        fields.npace = 3;
        fields.nstep = 1;
        runs.push_back({m_map.start, faultwatch(m_map.start)});
        ++started;
    }

    // Steps the runs, innermost first, until none is left or the program
    // is ending; then no run is in progress. A fault ends every run.
    void drive()
    {
        try {
            while (!runs.empty() && stepinnermost()) {
            }
        } catch (...) {
            runs.clear();
            throw;
        }
        runs.clear();
    }

    // Steps the innermost run until it ends, or until a run begun inside
    // its pump is to go first; false once the program is ending. The
    // fields are read afresh at every step: a run started from inside the
    // pump sets them too, and leaves nstep past the end.
    bool stepinnermost()
    {
        run current = runs.back();
        const std::uint64_t startedbefore = started;
        for (;;) {
            // A run taken up again goes on with the pump it was
            // interrupted in: the events behind the click that began the
            // nested run are dispatched before its own step, and however
            // many runs unwind, the window answers meanwhile.
            pump.pumpevents();
            if (pump.ending())
                return false;
            if (started != startedbefore) [[unlikely]] {
                // The runs begun inside the pump were added after this
                // one's own place, which keeps its state until it is
                // taken up again.
                const auto begunsince = std::size_t(started - startedbefore);
                runs[runs.size() - 1 - begunsince] = current;
                return true;
            }
            if (!current.paced)
                pacingdelay(fields);
            const twipspoint at = orbitstep<f>(current.state, fields.weight, m_map.scalars, fields.view,
                                            cachedturns.of(fields.view), current.faults, fields.nstep, [&] {
                                                // The next step's pacing delay, taken now: it has
                                                // no effect but its time, and here its exponentials
                                                // run while the processor waits on the map. Its
                                                // step comes unless this one is the last.
                                                current.paced = fields.nstep < stepsperrun;
                                                if (current.paced)
                                                    pacingdelay(fields);
                                            });
            surface.drawpoint(at.x, at.y, orbitcolour);
            fields.nstep = incremented(fields.nstep, "nstep");
            if (fields.nstep > stepsperrun) {
                drawendmarker(surface);
                runs.pop_back();
                return true;
            }
        }
    }

    plotfields& fields;
    surfacetype& surface;
    pumptype& pump;
    cachedviewturns cachedturns;
    const MapParameters m_map;
    std::vector<run> runs; // innermost last
    std::uint64_t started = 0;
};

// One plot run on a surface of its own, as a window's first Start does it.
template <drawingsurface surfacetype, eventpump pumptype>
void plotrun(plotfields& fields, surfacetype& surface, pumptype& pump, const MapParameters& map = {})
{
    plotter<surfacetype, pumptype>(fields, surface, pump, map).plotrun();
}

} // namespace orbit
