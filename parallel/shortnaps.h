#pragma once

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace parallel {

// Asks that this thread's timed waits end when they are due: for a thread
// that naps some microseconds between looks for work, far less than the
// kernel's default timer slack, which would stretch each nap several
// times over. Elsewhere, nothing.
inline void napPromptly()
{
#ifdef __linux__
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

} // namespace parallel
