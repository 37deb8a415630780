#include "windowthreads.h"

#include "qtfailure.h"
#include "threadlimit.h"

#include <QString>
#include <QThread>

#include <algorithm>
#include <cstdlib>

namespace app {

std::optional<int> reserveWindowThreads(bool explore)
{
    // The window's toolkit needs threads of its own: one reads the
    // display, one talks to the session bus, and Qt's pool of threads does
    // the work of large drawing operations, waiting for it. A thread that
    // cannot be started would leave the toolkit waiting for ever.
    constexpr int toolkitThreads = 2;
    const int cores = QThread::idealThreadCount();
    // The explorer's pictures want a thread for each core besides.
    const int available = threadsAvailable(cores + toolkitThreads + 1 + (explore ? cores : 0));
    if (available < toolkitThreads + 1) {
        fail(QStringLiteral("Run-time error: the window needs %1 threads besides its own, and only %2 can be "
                            "started (a limit on the user's processes or on memory?)")
                 .arg(toolkitThreads + 1)
                 .arg(available),
             EXIT_FAILURE);
        return std::nullopt;
    }
    // Where threads are few, the explorer's pictures take those beyond one
    // for drawing and one to spare; with none, the window's own thread
    // makes them.
    const int spare = available - toolkitThreads;
    const int pictureThreads = explore ? std::clamp(spare - 2, 0, cores) : 0;
    // The pool's threads are had now, while they can be, and kept: before
    // the toolkit starts threads of its own, which would take what is
    // left as they happen to come.
    if (keepDrawingThreads(std::clamp(spare - 1 - pictureThreads, 1, cores)) == 0) {
        fail(QStringLiteral("Run-time error: no thread can be started for drawing the window (a limit on the "
                            "user's processes or on memory?)"),
             EXIT_FAILURE);
        return std::nullopt;
    }
    return pictureThreads;
}

} // namespace app
