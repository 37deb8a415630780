#pragma once

#include "orbit/faultwatch.h"
#include "orbit/point3.h"
#include "orbit/view.h"
#include "orbit/weighttable.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace explore {

// The states of the orbit's steps after the first `skip`, walked once and
// kept: they do not depend on the view, so a new view is a projection of
// them, not a new walk (2,000,000 states are 48 MB). The walk may be taken
// in parts, the states so far shown between them.
class keptstates {
public:
    // Walks nothing yet. Throws std::bad_alloc.
    keptstates(std::int64_t steps, std::int64_t skip);

    // Walks on to step `upto` (at most the steps), asking
    // keepgoing(stepsdone) every million steps whether to go on; false
    // where it said no. Throws orbit::runtimefault on a fault of the walk.
    bool walkto(std::int64_t upto, const std::function<bool(std::int64_t)>& keepgoing);

    bool complete() const { return walked == steps; }
    // The states walked so far: of the steps after the skip up to walked().
    std::span<const orbit::point3> states() const { return kept; }
    std::int64_t walkedsteps() const { return walked; }
    std::int64_t skip() const { return skipped; }

    // The most states the explorer keeps: 1.2 GB of them.
    static constexpr std::int64_t mostkept = 50'000'000;

private:
    std::int64_t steps;
    std::int64_t skipped;
    std::int64_t walked = 0;
    std::vector<orbit::point3> kept;
    // The walk where it stands: as a render's walk, from the origin.
    orbit::weighttable weight;
    orbit::viewturns turns;
    orbit::faultwatch faults;
    orbit::point3 state;
};

} // namespace explore
