#pragma once

#include "orbit/mapparameters.h"
#include "orbit/point3.h"
#include "orbit/resumablewalk.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace render {

// The states of the orbit's steps after the first `skip`, walked once and
// kept: they do not depend on the view, so a new view is a projection of
// them, not a new walk (2,000,000 states are 48 MB). The walk may be taken
// in parts, the states so far shown between them.
class KeptStates {
public:
    // Walks nothing yet, of the orbit of `map`. Throws std::bad_alloc.
    KeptStates(std::int64_t steps, std::int64_t skip, const orbit::MapParameters& map = {});

    // Walks on to step `upto` (at most the steps), telling told(stepsDone)
    // every million steps; what it throws calls the walk off, to go on from
    // there when asked again. Throws orbit::RuntimeFault on a fault of the
    // walk.
    void walkTo(std::int64_t upto, const std::function<void(std::int64_t)>& told);

    bool complete() const { return m_walk.stepsDone() == m_steps; }
    // The states walked so far: of the steps after the skip up to walked().
    std::span<const orbit::Point3> states() const { return m_kept; }
    std::int64_t walkedSteps() const { return m_walk.stepsDone(); }
    std::int64_t skip() const { return m_skipped; }

    // The most states the explorer keeps: 1.2 GB of them.
    static constexpr std::int64_t mostKept = 50'000'000;

private:
    std::int64_t m_steps;
    std::int64_t m_skipped;
    std::vector<orbit::Point3> m_kept;
    // As a render's walk, whose points of the window's view are checked
    // for faults as a render's are; the states are what is kept.
    orbit::ResumableWalk m_walk;
};

} // namespace render
