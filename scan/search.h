#pragma once

#include "sweep.h"

#include "orbit/mapparameters.h"

#include <array>
#include <cstdint>
#include <vector>

namespace parallel {
class WorkCrew;
}

namespace scan {

// A search for chaos near `map`: `members` of its family, member k with
// each parameter times 1 + spread (2u - 1), u in [0, 1) drawn from a
// generator of its own seeded by `seed` and k, so that a member is the same
// whatever the threads; each walked `steps` from its start, the first
// `skip` left out of its exponents.
struct SearchRequest {
    orbit::MapParameters map{};
    std::int64_t members = 0;
    double spread = 0.05;
    std::uint64_t seed = 1;
    std::int64_t steps = 0;
    std::int64_t skip = 0;
};

// A member whose orbit stays bounded, comes back to no state it had, and
// has a positive largest exponent.
struct ChaoticMember {
    std::int64_t index = 0;
    orbit::MapParameters map;
    std::array<double, 3> exponents{}; // per step, largest first
    double kaplanYorke = 0;
};

// Member k of the search.
orbit::MapParameters searchMember(const SearchRequest& request, std::int64_t k);

// The chaotic members, in the order of their index; the members walked on
// every thread of `crew`. The memory kept is the found members' alone.
std::vector<ChaoticMember> searchForChaos(const SearchRequest& request, parallel::WorkCrew& crew,
                                          const ScanProgress& progress = {});

} // namespace scan
