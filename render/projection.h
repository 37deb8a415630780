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
enum class Carrying { Nothing, Depth, Step };

// Whether a density picture is coloured by the mean of what its points
// carry, their depth or their step, rather than by their visits.
inline bool byMeans(const RenderRequest& request)
{
    return request.density && request.style.by != shading::Colouring::Visits;
}

// What each point of a request's walk carries.
inline Carrying carriedBy(const RenderRequest& request)
{
    return !byMeans(request)                        ? Carrying::Nothing
           : request.style.by == shading::Colouring::Depth ? Carrying::Depth
                                                   : Carrying::Step;
}

// The states of an orbit as a view shows them: each state's point into
// `points`, and where carried, its depth or its step number into `values`;
// states[0] is step `firstStep`. Both hold as many as there are states.
inline void projectStates(std::span<const orbit::Point3> states, std::int64_t firstStep,
                          const orbit::ViewFields& view, const orbit::ViewTurns& turns, Carrying carried,
                          orbit::TwipsPoint* points, double* values)
{
    for (std::size_t i = 0; i < states.size(); ++i) {
        const orbit::Point3& state = states[i];
        points[i] = orbit::projectPoint(state, view, turns);
        if (carried == Carrying::Depth)
            values[i] = orbit::depthOf(state, turns);
        else if (carried == Carrying::Step)
            values[i] = double(firstStep + std::int64_t(i));
    }
}

// The bounds of the states' points in a view.
inline TwipsBounds boundsOfStates(std::span<const orbit::Point3> states, const orbit::ViewFields& view)
{
    const orbit::ViewTurns turns = orbit::turnsOf(view);
    BoundsFinder finder;
    for (const orbit::Point3& state : states)
        finder.add(orbit::projectPoint(state, view, turns));
    return finder.bounds();
}

} // namespace render
