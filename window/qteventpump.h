#pragma once

#include "orbit/eventpump.h"

#include <QElapsedTimer>

namespace window {

class CanvasWidget;

// The run's event pump, bound to Qt. A run pumps before every step, far more
// often than anyone can click: one dispatch of Qt's events costs as much as
// a hundred steps and even a look at the clock as much as half a step, so
// the pump looks at the clock every 256 steps (about 25 us) and dispatches
// once 2 ms have passed, well inside a frame. The canvas is presented at
// most every 28 ms: each frame copies much of the picture to the screen.
class QtEventPump : public orbit::EndingFlag {
public:
    explicit QtEventPump(CanvasWidget& canvas);

    // Compiled into the run: most calls only count down.
    void pumpEvents()
    {
        if (--m_stepsUntilCheck > 0)
            return;
        m_stepsUntilCheck = stepsPerCheck;
        checkClock();
    }

private:
    void checkClock();

    static constexpr int stepsPerCheck = 256;
    static constexpr qint64 dispatchInterval = 2'000'000; // ns
    static constexpr qint64 frameInterval = 28'000'000;   // ns: 35 frames a second

    CanvasWidget& m_canvas;
    QElapsedTimer m_clock;
    qint64 m_lastDispatch = 0;
    qint64 m_lastFrame = 0;
    int m_stepsUntilCheck = 0;
};

} // namespace window
