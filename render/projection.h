#pragma once

#include "shading/densitystyle.h"
#include "placement.h"
#include "request.h"

#include "orbit/point3.h"
#include "orbit/view.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace render {

// What each point carries beside its twips.
enum class carrying { nothing, depth, step };

// Whether a density picture is coloured by the mean of what its points
// carry, their depth or their step, rather than by their visits.
inline bool bymeans(const renderrequest& request)
{
    return request.density && request.style.by != shading::Colouring::Visits;
}

// What each point of a request's walk carries.
inline carrying carriedby(const renderrequest& request)
{
    return !bymeans(request)                        ? carrying::nothing
           : request.style.by == shading::Colouring::Depth ? carrying::depth
                                                   : carrying::step;
}

// The states of an orbit as a view shows them: each state's point into
// `points`, and where carried, its depth or its step number into `values`;
// states[0] is step `firststep`. Both hold as many as there are states.
inline void projectstates(std::span<const orbit::point3> states, std::int64_t firststep,
                          const orbit::viewfields& view, const orbit::viewturns& turns, carrying carried,
                          orbit::twipspoint* points, double* values)
{
    for (std::size_t i = 0; i < states.size(); ++i) {
        const orbit::point3& state = states[i];
        points[i] = orbit::projectpoint(state, view, turns);
        if (carried == carrying::depth)
            values[i] = orbit::depthof(state, turns);
        else if (carried == carrying::step)
            values[i] = double(firststep + std::int64_t(i));
    }
}

// The bounds of the states' points in a view.
inline twipsbounds boundsofstates(std::span<const orbit::point3> states, const orbit::viewfields& view)
{
    const orbit::viewturns turns = orbit::turnsof(view);
    boundsfinder finder;
    for (const orbit::point3& state : states)
        finder.add(orbit::projectpoint(state, view, turns));
    return finder.bounds();
}

} // namespace render
