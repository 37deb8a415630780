#include "keptstates.h"

#include "orbit/standardview.h"
#include "orbit/walkorbit.h"

#include <algorithm>

namespace explore {

keptstates::keptstates(std::int64_t steps, std::int64_t skip, const std::function<bool(std::int64_t)>& keepgoing)
    : walked(steps), skipped(std::min(skip, steps))
{
    kept.reserve(std::size_t(steps - skipped));
    // The walk's own points, of the window's view, are checked for faults
    // as a render's are; the states are what is kept.
    walkedall = orbit::walkorbitafter(
        skipped, steps, orbit::standardview,
        [&](orbit::twipspoint, const orbit::point3& state, std::int64_t) { kept.push_back(state); }, keepgoing);
}

} // namespace explore
