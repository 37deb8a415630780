#include "progressivepicture.h"

#include "finishing.h"
#include "placement.h"
#include "projection.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"

#include "orbit/plotrun.h"

#include <algorithm>
#include <array>

namespace render {

namespace {

canvas::PixelGrid gridof(const Plan& plan)
{
    const Placement place = centred(plan.request, plan.size);
    return canvas::PixelGrid(place.origin, place.scale);
}

} // namespace

ProgressivePicture::ProgressivePicture(const RenderRequest& wanted, bool relayed)
    : plan(wanted), walk(plan.view), maps(plan.request, plan.size, gridof(plan), relayed)
{
}

void ProgressivePicture::takeStates(std::span<const orbit::point3> states, std::int64_t firststep)
{
    const RenderRequest& request = plan.request;
    // A slice at a time, in the nearest caches.
    constexpr std::size_t slice = 4096;
    std::array<orbit::twipspoint, slice> points;
    std::array<double, slice> values;
    const std::int64_t from = std::max<std::int64_t>(0, request.skip + 1 - firststep);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t(states.size()), request.steps + 1 - firststep);
    for (std::int64_t first = from; first < to; first += std::int64_t(slice)) {
        const std::size_t count = std::size_t(std::min<std::int64_t>(std::int64_t(slice), to - first));
        projectStates(states.subspan(std::size_t(first), count), firststep + first, plan.view, plan.turns,
                      plan.carried, points.data(), values.data());
        const shading::PointChunk chunk{std::span<const orbit::twipspoint>(points.data(), count),
                               std::span<const double>(values.data(), count)};
        maps.addAll(chunk);
    }
}

QImage ProgressivePicture::picture()
{
    // Drawn afresh as renderorbit draws it: the axes, the orbit, the end.
    const RenderRequest& request = plan.request;
    const Placement place = centred(request, plan.size);
    canvas::CanvasImage canvas(plan.size, place.origin, canvas::foregroundColour, place.scale);
    if (!request.plain)
        orbit::drawaxes(canvas, plan.view);
    maps.paintOnto(canvas, request);
    if (!request.plain)
        orbit::drawendmarker(canvas);
    return finishPicture(std::move(canvas).takeImage(), request, maps.shaded());
}

} // namespace render
