#include "qteventpump.h"

#include "canvaswidget.h"

#include <QCoreApplication>

#include <cfenv>

namespace window {

static_assert(orbit::EventPump<qteventpump>);

qteventpump::qteventpump(canvaswidget& widget) : canvas(widget)
{
    clock.start();
}

void qteventpump::checkclock()
{
    const qint64 now = clock.nsecsElapsed();
    if (now - lastdispatch < dispatchinterval)
        return;
    if (now - lastframe >= frameinterval) {
        canvas.present();
        lastframe = now;
    }
    // Whatever Qt's handlers do to the floating-point flags is not the run's.
    std::fexcept_t flags;
    std::fegetexceptflag(&flags, FE_ALL_EXCEPT);
    QCoreApplication::processEvents();
    std::fesetexceptflag(&flags, FE_ALL_EXCEPT);
    lastdispatch = clock.nsecsElapsed();
}

} // namespace window
