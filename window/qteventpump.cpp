#include "qteventpump.h"

#include "canvaswidget.h"

#include <QCoreApplication>

qteventpump::qteventpump(canvaswidget& canvas) : canvas(canvas)
{
    clock.start();
}

void qteventpump::pumpevents()
{
    if (--stepsuntilcheck > 0)
        return;
    stepsuntilcheck = stepspercheck;
    const qint64 now = clock.nsecsElapsed();
    if (now - lastdispatch < dispatchinterval)
        return;
    if (now - lastframe >= frameinterval) {
        canvas.present();
        lastframe = now;
    }
    QCoreApplication::processEvents();
    lastdispatch = clock.nsecsElapsed();
}
