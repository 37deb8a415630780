#pragma once

#include "orbit/mapparameters.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace window {

// The largest Lyapunov exponent of an orbit, per step, estimated on a
// thread of its own as the orbit is walked again with its tangent vectors
// (analysis's), told now and then with the steps it is of. A new estimate
// calls off the one under way.
class LyapunovEstimate {
public:
    // Called on the estimate's thread: the exponent so far, over `steps`
    // of the orbit's drawn steps, and whether that is all of them.
    using Told = std::function<void(double exponent, std::int64_t steps, bool whole)>;

    explicit LyapunovEstimate(Told told) : m_told(std::move(told)) {}
    ~LyapunovEstimate() { stop(); }
    LyapunovEstimate(const LyapunovEstimate&) = delete;
    LyapunovEstimate& operator=(const LyapunovEstimate&) = delete;

    // Of the orbit of `map`, `steps` long, its first `skip` a transient
    // whose stretching is not counted.
    void start(const orbit::MapParameters& map, std::int64_t steps, std::int64_t skip);
    void stop();

private:
    Told m_told;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace window
