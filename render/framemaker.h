#pragma once

#include "keptstates.h"

#include "placement.h"
#include "plan.h"
#include "request.h"
#include "strips.h"

#include "parallel/workcrew.h"

#include "picture/image.h"

#include <functional>

namespace render {

// The explorer's pictures, made from the orbit's kept states on every
// thread: each state projected for the picture's view (the same function
// of the same bits as the walk's projection), then drawn as a picture in
// strips is drawn. What it makes is renderOrbit's picture of the same
// request, pixel for pixel.
class FrameMaker {
public:
    // threads: 0 for one for each core.
    explicit FrameMaker(int threads = 0);

    // The picture of `request`, whose skip is the one `kept` holds and
    // whose steps are at most those it holds (fewer: the first of them).
    // Made on one thread, it calls check() every million states, and what
    // that throws comes out here. Throws orbit::RuntimeFault or
    // orbitplot::OutOfMemory.
    picture::Image frame(const RenderRequest& request, const KeptStates& kept,
                         const std::function<void()>& check = {});

    // While held, the crew's idle threads wait awake for the next frame.
    void holdAwake() { m_crew.holdAwake(); }
    void letSleep() { m_crew.letSleep(); }

    // The bounds of the kept states' points from the view of `request`.
    TwipsBounds bounds(const RenderRequest& request, const KeptStates& kept);

private:
    // The kept states of the request's steps.
    static std::span<const orbit::Point3> prefix(const RenderRequest& request, const KeptStates& kept);
    // Each state's point, and where the request colours by them, its depth
    // or step.
    // Where `bands` are given, each point's band found beside it, for the
    // sort into them.
    void project(const Plan& plan, const KeptStates& kept, const std::optional<FrameBands>& bands = std::nullopt);
    // Where its pixels alone are drawn, each state's pixel put straight
    // into its band, in runs that the last picture's pixels suggest.
    void placeInBands(const Plan& plan, std::span<const orbit::Point3> states, const FrameBands& bands, int slices);

    parallel::WorkCrew m_crew;
    std::vector<orbit::TwipsPoint> m_at;
    std::vector<double> m_values;
    // The sort's memory and the pictures, from one frame to the next.
    FrameScratch m_scratch;
    std::vector<std::size_t> m_placing;
    std::vector<std::size_t> m_asideCount;
};

} // namespace render
