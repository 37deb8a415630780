#pragma once

// Long work run with the GIL released, called off by Ctrl+C.

#include <atomic>
#include <functional>

namespace orbitplotpython {

// Asked by the work between its pieces: throws orbitplot::Interrupted once
// the work is called off.
class CallOff {
public:
    void check() const;
    void ask() { m_asked.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_asked{false};
};

// Runs work(callOff) on a thread of its own, the GIL released, while the
// caller's thread looks a few times a second, with the GIL held briefly,
// for a signal Python has caught: once its handler raises (SIGINT's,
// KeyboardInterrupt), the work is called off and that exception raised
// here. Otherwise what the work throws comes out of here.
void runInterruptible(const std::function<void(const CallOff&)>& work);

} // namespace orbitplotpython
