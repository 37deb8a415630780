#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace app {

// How far a long render has come, on one line of a terminal, updated in
// place: percent done, steps per second and the time left. It appears once
// the render has taken a second, and never where stderr is not a terminal.
class ProgressLine {
public:
    // What is counted: steps (a million a second), frames (one a second),
    // or a scan's walks, a column, a pixel or a member each.
    enum class Counting { Steps, Frames, Columns, Pixels, Walks };

    explicit ProgressLine(std::FILE* terminal, Counting what = Counting::Steps);
    ~ProgressLine();

    void show(std::int64_t done, std::int64_t total);

private:
    using Clock = std::chrono::steady_clock;

    std::FILE* m_out; // null: not a terminal
    Counting m_what;
    Clock::time_point m_start = Clock::now();
    Clock::time_point m_lastShown{};
    bool m_shown = false;
};

} // namespace app
