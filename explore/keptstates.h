#pragma once

#include "orbit/point3.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace explore {

// The states of the orbit's steps after the first `skip`, walked once and
// kept: they do not depend on the view, so a new view is a projection of
// them, not a new walk (2,000,000 states are 48 MB).
class keptstates {
public:
    // Walks them, asking keepgoing(stepsdone) every million steps whether
    // to go on. Throws orbit::runtimefault on a fault of the walk, and
    // std::bad_alloc.
    keptstates(std::int64_t steps, std::int64_t skip, const std::function<bool(std::int64_t)>& keepgoing);

    // False where keepgoing() said no: then only some are kept.
    bool complete() const { return walkedall; }
    std::span<const orbit::point3> states() const { return kept; }
    std::int64_t steps() const { return walked; }
    std::int64_t skip() const { return skipped; }

    // The most states the explorer keeps: 1.2 GB of them.
    static constexpr std::int64_t mostkept = 50'000'000;

private:
    std::int64_t walked;
    std::int64_t skipped;
    bool walkedall = false;
    std::vector<orbit::point3> kept;
};

} // namespace explore
