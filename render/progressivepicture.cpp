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

// The grid of the picture's pixels, its letters of "end" rasterised
// first: had before the maps, no font work meets a shortage later.
canvas::PixelGrid gridOf(const Plan& plan)
{
    readyText(plan.request);
    const Placement place = centred(plan);
    return canvas::PixelGrid(place.origin, place.scale);
}

} // namespace

ProgressivePicture::ProgressivePicture(const RenderRequest& wanted, bool relayed)
    : m_plan(wanted), m_walk(m_plan.view, 0, m_plan.request.map), m_maps(m_plan.request, m_plan.size, gridOf(m_plan), relayed)
{
}

void ProgressivePicture::takeStates(std::span<const orbit::Point3> states, std::int64_t firstStep)
{
    const RenderRequest& request = m_plan.request;
    // A slice at a time, in the nearest caches.
    constexpr std::size_t slice = 4096;
    std::array<orbit::TwipsPoint, slice> points;
    std::array<double, slice> values;
    const std::int64_t from = std::max<std::int64_t>(0, request.skip + 1 - firstStep);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t(states.size()), request.steps + 1 - firstStep);
    for (std::int64_t first = from; first < to; first += std::int64_t(slice)) {
        const std::size_t count = std::size_t(std::min<std::int64_t>(std::int64_t(slice), to - first));
        projectStates(states.subspan(std::size_t(first), count), firstStep + first, m_plan.view, m_plan.turns,
                      m_plan.carried, points.data(), values.data());
        const shading::PointChunk chunk{std::span<const orbit::TwipsPoint>(points.data(), count),
                               std::span<const double>(values.data(), count)};
        m_maps.addAll(chunk);
    }
}

picture::Image ProgressivePicture::picture()
{
    // Drawn afresh as renderOrbit draws it: the axes, the orbit, the end.
    const RenderRequest& request = m_plan.request;
    const Placement place = centred(m_plan);
    canvas::CanvasImage canvas(m_plan.size, place.origin, canvas::foregroundColour,
                               place.scale);
    if (!request.plain)
        orbit::drawAxes(canvas, m_plan.view);
    m_maps.paintOnto(canvas, request);
    if (!request.plain)
        orbit::drawEndMarker(canvas);
    return finishPicture(std::move(canvas).takeImage(), request, m_maps.shaded());
}

} // namespace render
