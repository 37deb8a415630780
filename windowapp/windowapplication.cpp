/*
 * Turns a bad_alloc thrown while an event is handled into one line on stderr and an immediate
 * exit.
 */
#include "windowapplication.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace app {

void windowOutOfMemory()
{
    std::fputs("orbitplot: Run-time error: not enough memory to draw the window\n", stderr);
    // _Exit may leave stdio buffers unwritten.
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

bool WindowApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        windowOutOfMemory();
    }
}

} // namespace app
