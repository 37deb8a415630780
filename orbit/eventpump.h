#pragma once

namespace orbit {

// How a run keeps its program live: it pumps once before every step.
class eventpump {
public:
    virtual ~eventpump() = default;

    // Dispatches pending user-interface events; a click handler, even a
    // second plot run, may run inside it.
    virtual void pumpevents() = 0;
    // True once the program is ending (stopped, or its window closed): a run
    // that learns this after a pump returns at once and draws nothing more.
    virtual bool ending() const = 0;
};

} // namespace orbit
