#pragma once

namespace orbit {

// How a run keeps its program live: it pumps once before every step.
class eventpump {
public:
    virtual ~eventpump() = default;

    // Dispatches pending user-interface events; a click handler, even a
    // second plot run, may run inside it. It returns with the floating-point
    // exception flags as it found them: a run reads them to catch its own
    // arithmetic faults.
    virtual void pumpevents() = 0;

    // True once the program is ending (stopped, or its window closed): a run
    // that learns this after a pump returns at once and draws nothing more.
    bool ending() const { return stopping; }
    // Every run in progress returns after its next pump.
    void end() { stopping = true; }

private:
    bool stopping = false;
};

} // namespace orbit
