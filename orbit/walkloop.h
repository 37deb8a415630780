#pragma once

#include <algorithm>
#include <cstdint>

namespace orbit {

// The loop of every walk of the orbit. From step done + 1 to step `upto`:
// each step numbered up to `skip` goes to skipped(step), each after it to
// counted(step); both carry the orbit one step on. After every `chunk`
// steps, and after the last, keepGoing(done) is asked whether to go on.
// Returns false where it said no; `done` tells how far the walk came.
template <class SkippedStep, class CountedStep, class Progress>
bool walkLoop(std::int64_t& done, std::int64_t upto, std::int64_t skip, std::int64_t chunk, SkippedStep&& skipped,
              CountedStep&& counted, Progress&& keepGoing)
{
    while (done < upto) {
        const std::int64_t end = std::min(upto, done + chunk);
        std::int64_t step = done + 1;
        for (; step <= std::min(end, skip); ++step)
            skipped(step);
        for (; step <= end; ++step)
            counted(step);
        done = end;
        if (!keepGoing(done))
            return false;
    }
    return true;
}

} // namespace orbit
