#include "keptstates.h"

#include "orbit/standardview.h"

#include <algorithm>

namespace render {

KeptStates::KeptStates(std::int64_t stepCount, std::int64_t skip)
    : steps(stepCount), skipped(std::min(skip, stepCount)), walk(orbit::standardview)
{
    kept.reserve(std::size_t(stepCount - skipped));
}

bool KeptStates::walkto(std::int64_t upto, const std::function<bool(std::int64_t)>& keepgoing)
{
    return walk.walkto(
        std::min(upto, steps),
        [&](orbit::twipspoint, const orbit::point3& state, std::int64_t step) {
            if (step > skipped)
                kept.push_back(state);
        },
        keepgoing);
}

} // namespace render
