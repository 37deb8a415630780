#pragma once

#include "orbit/eventpump.h"

#include <QElapsedTimer>

namespace window {

class canvaswidget;

// The run's event pump, bound to Qt. A run pumps before every step, far more
// often than anyone can click: one dispatch of Qt's events costs as much as
// a hundred steps and even a look at the clock as much as half a step, so
// the pump looks at the clock every 256 steps (about 25 us) and dispatches
// once 2 ms have passed, well inside a frame. The canvas is presented at
// most every 28 ms: each frame copies much of the picture to the screen.
class qteventpump : public orbit::EndingFlag {
public:
    explicit qteventpump(canvaswidget& canvas);

    // Compiled into the run: most calls only count down.
    void pumpEvents()
    {
        if (--stepsuntilcheck > 0)
            return;
        stepsuntilcheck = stepspercheck;
        checkclock();
    }

private:
    void checkclock();

    static constexpr int stepspercheck = 256;
    static constexpr qint64 dispatchinterval = 2'000'000; // ns
    static constexpr qint64 frameinterval = 28'000'000;   // ns: 35 frames a second

    canvaswidget& canvas;
    QElapsedTimer clock;
    qint64 lastdispatch = 0;
    qint64 lastframe = 0;
    int stepsuntilcheck = 0;
};

} // namespace window
