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

inline constexpr std::int32_t stepsPerRun = 2'000'000;

// The pacing delay: npace evaluations of e^1, each thrown away. The volatile
// argument and result keep the compiler from folding or dropping them.
// Nothing runs inside the delay that could look at ipace, so the counter
// lives in a register and reaches the field when the delay ends. It counts
// from 1 to npace and stops one past it; only that last increment can
// overflow, so only it is checked.
inline void pacingDelay(PlotFields& fields)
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
template <DrawingSurface SurfaceType>
void drawAxes(SurfaceType& surface, const ViewFields& view)
{
    surface.drawline(static_cast<float>(view.xoff - view.xscale), static_cast<float>(view.yoff),
                     static_cast<float>(view.xoff + view.xscale), static_cast<float>(view.yoff), axisColour);
    surface.drawline(static_cast<float>(view.xoff), static_cast<float>(view.yoff + view.yscale),
                     static_cast<float>(view.xoff), static_cast<float>(view.yoff - view.yscale), axisColour);
}

// The text of the end marker.
inline constexpr std::string_view endText = "end";

// The dot and the text "end" that mark the end of a run.
template <DrawingSurface SurfaceType>
void drawEndMarker(SurfaceType& surface)
{
    surface.drawpoint(endMarkerAt.x, endMarkerAt.y);
    surface.printtext(endText);
}

// The plot runs of one window. plotRun() is what the Start button does:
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
// program is ending. An arithmetic fault throws RuntimeFault before
// anything of the faulty step is drawn, and ends every run.
template <DrawingSurface SurfaceType, EventPump PumpType>
class Plotter {
public:
    Plotter(PlotFields& plotFields, SurfaceType& plotSurface, PumpType& plotPump, const MapParameters& plotMap = {})
        : m_fields(plotFields), m_surface(plotSurface), m_pump(plotPump), m_cachedTurns(plotFields.view), m_map(plotMap)
    {
    }

    void plotRun()
    {
        begin();
        // Inside the pump of a run in progress, that run's loop takes the
        // new one up as soon as the pump returns.
        if (m_runs.size() == 1)
            drive();
    }

    // How many runs are in progress, the interrupted ones included.
    std::size_t inProgress() const { return m_runs.size(); }

private:
    struct Run {
        Point3 state;          // from the map's start, the origin
        FaultWatch faults;
        bool paced = false;    // the pacing delay of its next step is done
    };

    static_assert(sizeof(Run) <= 32, "a nested run costs what the documentation says");

    void begin()
    {
        ViewFields& view = m_fields.view;
        view.xoff = standardView.xoff;
        view.yoff = standardView.yoff;
        view.xscale = standardView.xscale;
        view.yscale = standardView.yscale;
        drawAxes(m_surface, view);
        view.theta = standardView.theta;
        view.phi = standardView.phi;
        view.rho = standardView.rho;
        m_fields.weight = m_map.weight;
        m_fields.npace = 3;
        m_fields.nstep = 1;
        m_runs.push_back({m_map.start, FaultWatch(m_map.start)});
        ++m_started;
    }

    // Steps the runs, innermost first, until none is left or the program
    // is ending; then no run is in progress. A fault ends every run.
    void drive()
    {
        try {
            while (!m_runs.empty() && stepInnermost()) {
            }
        } catch (...) {
            m_runs.clear();
            throw;
        }
        m_runs.clear();
    }

    // Steps the innermost run until it ends, or until a run begun inside
    // its pump is to go first; false once the program is ending. The
    // fields are read afresh at every step: a run started from inside the
    // pump sets them too, and leaves nstep past the end.
    bool stepInnermost()
    {
        Run current = m_runs.back();
        const std::uint64_t startedBefore = m_started;
        for (;;) {
            // A run taken up again goes on with the pump it was
            // interrupted in: the events behind the click that began the
            // nested run are dispatched before its own step, and however
            // many runs unwind, the window answers meanwhile.
            m_pump.pumpEvents();
            if (m_pump.ending())
                return false;
            if (m_started != startedBefore) [[unlikely]] {
                // The runs begun inside the pump were added after this
                // one's own place, which keeps its state until it is
                // taken up again.
                const auto begunSince = std::size_t(m_started - startedBefore);
                m_runs[m_runs.size() - 1 - begunSince] = current;
                return true;
            }
            if (!current.paced)
                pacingDelay(m_fields);
            const TwipsPoint at = orbitStep<f>(current.state, m_fields.weight, m_map.scalars, m_fields.view,
                                            m_cachedTurns.of(m_fields.view), current.faults, m_fields.nstep, [&] {
                                                // The next step's pacing delay, taken now: it has
                                                // no effect but its time, and here its exponentials
                                                // run while the processor waits on the map. Its
                                                // step comes unless this one is the last.
                                                current.paced = m_fields.nstep < stepsPerRun;
                                                if (current.paced)
                                                    pacingDelay(m_fields);
                                            });
            m_surface.drawpoint(at.x, at.y, orbitColour);
            m_fields.nstep = incremented(m_fields.nstep, "nstep");
            if (m_fields.nstep > stepsPerRun) {
                drawEndMarker(m_surface);
                m_runs.pop_back();
                return true;
            }
        }
    }

    PlotFields& m_fields;
    SurfaceType& m_surface;
    PumpType& m_pump;
    CachedViewTurns m_cachedTurns;
    const MapParameters m_map;
    std::vector<Run> m_runs; // innermost last
    std::uint64_t m_started = 0;
};

// One plot run on a surface of its own, as a window's first Start does it.
template <DrawingSurface SurfaceType, EventPump PumpType>
void plotRun(PlotFields& fields, SurfaceType& surface, PumpType& pump, const MapParameters& map = {})
{
    Plotter<SurfaceType, PumpType>(fields, surface, pump, map).plotRun();
}

} // namespace orbit
