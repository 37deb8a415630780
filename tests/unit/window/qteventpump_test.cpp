#include "window/canvaswidget.h"
#include "window/qteventpump.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cfenv>

namespace {

constexpr int watched = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;

// Pumps as a run does, step after step, until `done` or a second passes.
void pumpuntil(window::QtEventPump& pump, const bool& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 1000)
        pump.pumpEvents();
}

// A run reads the floating-point flags to catch its own faults, so what
// Qt's handlers do to them during a dispatch must not reach the run, in
// either direction.
TEST(EventPump, ReturnsTheFloatingPointFlagsAsItFoundThem)
{
    window::CanvasWidget canvas(QSize(150, 150), Qt::white, nullptr);
    window::QtEventPump pump(canvas);

    // A handler that raises every flag does not make the run fault.
    std::feclearexcept(FE_ALL_EXCEPT);
    bool handled = false;
    QTimer::singleShot(0, [&] {
        std::feraiseexcept(watched);
        handled = true;
    });
    pumpuntil(pump, handled);
    ASSERT_TRUE(handled);
    EXPECT_EQ(std::fetestexcept(watched), 0);

    // A handler that lowers them does not hide a fault of the run's.
    std::feraiseexcept(FE_INVALID);
    handled = false;
    QTimer::singleShot(0, [&] {
        std::feclearexcept(FE_ALL_EXCEPT);
        handled = true;
    });
    pumpuntil(pump, handled);
    ASSERT_TRUE(handled);
    EXPECT_EQ(std::fetestexcept(watched), FE_INVALID);
    std::feclearexcept(FE_ALL_EXCEPT);
}

} // namespace
