#pragma once

#include "plan.h"
#include "pointmaps.h"
#include "request.h"

#include "orbit/resumablewalk.h"

#include "picture/image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace render {

// A picture of an orbit too long to keep, drawn as its walk goes on: at
// any point of the walk, picture() is the picture of the steps walked so
// far, pixel for pixel what renderOrbit draws of that many steps. So the
// picture grows denser as it is looked at. The request is placed by its
// scale and pan (not fitted).
class ProgressivePicture {
public:
    // Throws orbitplot::OutOfMemory where the maps cannot be had. Unrelayed,
    // the maps count on the thread that hands them the points.
    explicit ProgressivePicture(const RenderRequest& request, bool relayed = true);

    // States of another's walk instead of its own, `states` those of steps
    // `firstStep` on, in order: for many pictures of one walk (the frames
    // of an animation), each projecting the states for its own view. Those
    // beyond its steps, or within its skip, it leaves.
    void takeStates(std::span<const orbit::Point3> states, std::int64_t firstStep);

    std::int64_t stepsDone() const { return m_walk.stepsDone(); }

    // Walks on to step `upto`, telling told(stepsDone) every million
    // steps; what it throws calls the walk off, to go on from there when
    // asked again. Throws orbit::RuntimeFault, or orbitplot::OutOfMemory.
    template <class progress>
    void walkTo(std::int64_t upto, progress&& told);

    // The picture of the steps walked so far.
    picture::Image picture();

private:
    Plan m_plan;
    orbit::ResumableWalk m_walk;
    PointMaps m_maps;
};

template <class progress>
void ProgressivePicture::walkTo(std::int64_t upto, progress&& told)
{
    const bool byDepth = m_plan.carried == Carrying::Depth;
    m_walk.walkTo(
        std::min(upto, m_plan.request.steps),
        [&](orbit::TwipsPoint at, const orbit::Point3& state, std::int64_t step) {
            if (step <= m_plan.request.skip)
                return;
            if (m_maps.means)
                m_maps.means->add(at, byDepth ? orbit::depthOf(state, m_plan.turns) : double(step));
            else if (m_maps.visits)
                m_maps.visits->add(at);
            else
                m_maps.marks->add(at);
        },
        told);
}

} // namespace render
