#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace app {

// How far a long render has come, on one line of a terminal, updated in
// place: percent done, steps per second and the time left. It appears once
// the render has taken a second, and never where stderr is not a terminal.
class progressline {
public:
    // What is counted: steps (a million a second), or frames (one a second).
    enum class counting { steps, frames };

    explicit progressline(std::FILE* terminal, counting what = counting::steps);
    ~progressline();

    void show(std::int64_t done, std::int64_t total);

private:
    using clock = std::chrono::steady_clock;

    std::FILE* out; // null: not a terminal
    counting what;
    clock::time_point start = clock::now();
    clock::time_point lastshown{};
    bool shown = false;
};

} // namespace app
