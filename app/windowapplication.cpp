/*
 * Ends the process with a message when handling an event runs out of memory.
 */
#include "windowapplication.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace app {

void windowoutofmemory()
{
    std::fputs("orbitplot: Run-time error: not enough memory to draw the window\n", stderr);
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, hence the flush before it.
    std::_Exit(EXIT_FAILURE);
}

bool windowapplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        windowoutofmemory();
    }
}

} // namespace app
