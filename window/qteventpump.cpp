/*
 * Runs the timed part of the pump: a check of the clock may present the canvas and then let Qt
 * dispatch its events, with the run's floating-point flags kept across the dispatch.
 */
#include "qteventpump.h"

#include "canvaswidget.h"

#include <QCoreApplication>

#include <cfenv>

namespace window {

static_assert(orbit::EventPump<QtEventPump>);

QtEventPump::QtEventPump(CanvasWidget& widget) : m_canvas(widget)
{
    m_clock.start();
}

void QtEventPump::checkClock()
{
    const qint64 now = m_clock.nsecsElapsed();
    if (now - m_lastDispatch < dispatchInterval)
        return;
    if (now - m_lastFrame >= frameInterval) {
        m_canvas.present();
        m_lastFrame = now;
    }
    // Whatever Qt's handlers do to the floating-point flags is not the run's.
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    QCoreApplication::processEvents();
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    // Read afresh, so the time spent in handlers is not counted into the next interval.
    m_lastDispatch = m_clock.nsecsElapsed();
}

} // namespace window
