#pragma once

#include <concepts>

namespace orbit {

// How a run keeps its program live: it pumps once before every step.
//   pumpEvents()  dispatches pending user-interface events; a click handler,
//                 even a second plot run, may run inside it. It returns with
//                 the floating-point exception flags as it found them: a run
//                 reads them to catch its own arithmetic faults.
//   ending()      true once the program is ending (stopped, or its window
//                 closed): a run that learns this after a pump returns at
//                 once and draws nothing more.
// Pumping is inlined into the run, so a pump can afford to be called two
// million times and do nothing on most of them.
template <class Pump>
concept EventPump = requires(Pump& p, const Pump& q) {
    p.pumpEvents();
    { q.ending() } -> std::same_as<bool>;
};

// The ending() of a pump, raised once by end(): every run in progress then
// returns after its next pump.
class EndingFlag {
public:
    bool ending() const { return m_raised; }
    void end() { m_raised = true; }

private:
    bool m_raised = false;
};

// Nothing to dispatch: a run drawing off screen goes straight through.
class NoPump : public EndingFlag {
public:
    void pumpEvents() {}
};

} // namespace orbit
