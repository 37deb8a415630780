#include "keptstates.h"

#include "orbit/orbitstep.h"
#include "orbit/standardview.h"

#include <algorithm>

namespace explore {

keptstates::keptstates(std::int64_t steps, std::int64_t skip)
    : steps(steps), skipped(std::min(skip, steps)), weight(orbit::butterflyweights()),
      turns(orbit::turnsof(orbit::standardview))
{
    kept.reserve(std::size_t(steps - skipped));
}

bool keptstates::walkto(std::int64_t upto, const std::function<bool(std::int64_t)>& keepgoing)
{
    constexpr std::int64_t chunk = std::int64_t(1) << 20;
    faults.resume();
    upto = std::min(upto, steps);
    while (walked < upto) {
        const std::int64_t end = std::min(upto, walked + chunk);
        // The step of a render's walk: its point, of the window's view, is
        // checked for faults as a render's is; the state is what is kept.
        for (std::int64_t step = walked + 1; step <= end; ++step) {
            orbit::orbitstep<orbit::fwithoneexp>(state, weight, orbit::standardview, turns, faults, step);
            if (step > skipped)
                kept.push_back(state);
        }
        walked = end;
        if (!keepgoing(walked))
            return false;
    }
    return true;
}

} // namespace explore
