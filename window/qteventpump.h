#pragma once

#include "orbit/eventpump.h"

#include <QElapsedTimer>

class canvaswidget;

// The run's event pump, bound to Qt. A run pumps before every step, far more
// often than anyone can click: one dispatch of Qt's events costs as much as
// dozens of steps, so the pump looks at the clock every 64 steps and
// dispatches once a millisecond has passed. The canvas is presented at most
// once a frame.
class qteventpump : public orbit::eventpump {
public:
    explicit qteventpump(canvaswidget& canvas);

    void pumpevents() override;

private:
    static constexpr int stepspercheck = 64;
    static constexpr qint64 dispatchinterval = 1'000'000; // ns
    static constexpr qint64 frameinterval = 25'000'000;   // ns: 40 frames a second

    canvaswidget& canvas;
    QElapsedTimer clock;
    qint64 lastdispatch = 0;
    qint64 lastframe = 0;
    int stepsuntilcheck = 0;
};
