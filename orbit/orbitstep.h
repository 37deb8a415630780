#pragma once

#include "faultwatch.h"
#include "mapparameters.h"
#include "mapstep.h"
#include "point3.h"
#include "view.h"
#include "weighttable.h"

#include <cstdint>

namespace orbit {

// The constant towards which the window's map relaxes z.
inline constexpr double zshift = -0.1;

// Nothing to do between a step's map and its projection.
struct NothingMeanwhile {
    void operator()() const {}
};

// One step of the orbit as every picture of it takes it: the map of
// `weight` and `scalars` carries `state` on, squashing by `squash`, the new state is projected into
// twips, and the fault watch checks both before the caller draws anything
// of step number `step`. `meanwhile` runs between the map and the
// projection and must touch neither: work put there runs while the
// processor waits on the map's chain of dependent operations.
template <Squashing squash, class Work = NothingMeanwhile>
inline TwipsPoint orbitStep(Point3& state, const WeightTable& weight, const MapScalars& scalars,
                            const ViewFields& view, const ViewTurns& turns, FaultWatch& faults, std::int64_t step,
                            Work&& meanwhile = {})
{
    state = mapstep<squash>(state, weight, scalars);
    meanwhile();
    const TwipsPoint at = projectPoint(state, view, turns);
    faults.check(step, state, at);
    return at;
}

} // namespace orbit
