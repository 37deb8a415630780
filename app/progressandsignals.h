#pragma once

// The progress callback of a job's long work, which is also where a caught
// signal calls the work off.

#include "endsignals.h"
#include "progressline.h"

#include <cstdint>

namespace app {

// Shows the work's progress on `progress`, and calls the work off once a
// signal is caught.
inline auto progressAndSignals(ProgressLine& progress)
{
    return [&progress](std::int64_t done, std::int64_t steps) {
        progress.show(done, steps);
        endSignals::throwIfCaught();
    };
}

} // namespace app
