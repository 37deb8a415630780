#pragma once

#include "orbit/mapparameters.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace scan {

// One parameter of the map, stepped over a scan's columns or rows: the
// first and the last both included, the k-th of n at
//   from + (to - from) x k / (n - 1).
struct ParameterSweep {
    std::size_t parameter = 0; // in orbit::parameterNames
    double from = 0;
    double to = 0;

    double valueAt(std::int64_t k, std::int64_t count) const
    {
        return from + (to - from) * double(k) / double(count - 1);
    }
};

// How a scan tells how far it came and hears that it should stop.
struct ScanProgress {
    // Told the walks done of all of them, on the caller's thread only.
    std::function<void(std::int64_t done, std::int64_t total)> told;
    // Asked between walks on every thread; what it throws calls the scan
    // off and comes out of it.
    std::function<void()> check;
};

} // namespace scan
