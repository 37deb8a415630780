#pragma once

namespace app {

// How many threads this process could start now, at once, up to `most`:
// under a limit on the user's processes (ulimit -u), or on memory for
// their stacks (ulimit -v), few or none can be.
int threadsAvailable(int most);

// Starts the threads of Qt's global pool now, up to `most`, and keeps them,
// and no more are started later: Qt's raster engine hands the parts of a
// large drawing to that pool and waits for them, and a part given to a
// thread that cannot be started (a limit on threads or on memory) would be
// waited for for ever, as would the pool at the program's end. Their
// stacks are small, as the drawing needs. How many started.
int keepDrawingThreads(int most);

} // namespace app
