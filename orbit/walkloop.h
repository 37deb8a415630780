#pragma once

#include <algorithm>
#include <cstdint>

namespace orbit {

// The loop of every walk of the orbit. From step done + 1 to step `upto`:
// each step numbered up to `skip` goes to skipped(step), each after it to
// counted(step); both carry the orbit one step on. After every `chunk`
// steps, and after the last, told(done) hears how far it came: what it
// throws (orbitplot::Interrupted, to call the walk off) stops the walk
// there and comes out of it, `done` telling how far the walk came.
template <class SkippedStep, class CountedStep, class Progress>
void walkLoop(std::int64_t& done, std::int64_t upto, std::int64_t skip, std::int64_t chunk, SkippedStep&& skipped,
              CountedStep&& counted, Progress&& told)
{
    while (done < upto) {
        const std::int64_t end = std::min(upto, done + chunk);
        std::int64_t step = done + 1;
        for (; step <= std::min(end, skip); ++step)
            skipped(step);
        for (; step <= end; ++step)
            counted(step);
        done = end;
        told(done);
    }
}

} // namespace orbit
