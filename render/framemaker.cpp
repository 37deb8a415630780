#include "framemaker.h"

#include "plan.h"
#include "projection.h"
#include "stereo.h"
#include "strips.h"
#include "supersample.h"

#include "parallel/threadcount.h"

#include "orbit/view.h"

#include <algorithm>

namespace render {

FrameMaker::FrameMaker(int threads)
    : m_crew(threads > 0 ? threads : std::max(1, parallel::idealThreadCount()))
{
}

std::span<const orbit::Point3> FrameMaker::prefix(const RenderRequest& request, const KeptStates& kept)
{
    // The first of them, where the request asks for fewer steps.
    const std::int64_t wanted = std::max<std::int64_t>(0, request.steps - kept.skip());
    return kept.states().first(std::size_t(std::min<std::int64_t>(wanted, std::int64_t(kept.states().size()))));
}

void FrameMaker::project(const Plan& plan, const KeptStates& kept, const std::optional<FrameBands>& bands)
{
    const std::span<const orbit::Point3> states = prefix(plan.request, kept);
    const Carrying carried = plan.carried;
    // A picture of the pixels alone (plain, or shaded by visits) takes
    // each point's pixel, found here, and not the point.
    const bool cells = bands && bands->cellShift >= 0 && bands->bands > 1 && carried == Carrying::Nothing;
    m_at.resize(cells ? 0 : states.size());
    m_values.resize(carried != Carrying::Nothing ? states.size() : 0);
    const int slices = std::max(1, std::min(4 * m_crew.size(), int(states.size() >> 14)));
    SortRoom& room = m_scratch.sorting;
    room.found.reset();
    room.unsortedCells.resize(cells ? states.size() : 0);
    if (bands) {
        room.bandOf.resize(cells ? 0 : states.size());
        room.found = SortRoom::Found{bands->origin, bands->scale, bands->width, bands->bands, slices,
                                     std::vector<std::vector<std::size_t>>(
                                         std::size_t(slices), std::vector<std::size_t>(std::size_t(bands->bands), 0)),
                                     cells ? bands->cellShift : -1};
    }
    m_crew.run(slices, [&](int slice) {
        const std::size_t first = states.size() * std::size_t(slice) / std::size_t(slices);
        const std::size_t end = states.size() * std::size_t(slice + 1) / std::size_t(slices);
        if (cells) {
            OrbitPoints::findCells(states.subspan(first, end - first), plan.view, plan.turns, bands->grid,
                                   bands->width, bands->bandOfRow, bands->cellShift,
                                   room.unsortedCells.data() + first, room.found->inSlice[std::size_t(slice)]);
            return;
        }
        projectStates(states.subspan(first, end - first), kept.skip() + 1 + std::int64_t(first), plan.view,
                      plan.turns, carried, m_at.data() + first, m_values.empty() ? nullptr : m_values.data() + first);
        // While the slice's points are in the nearest caches.
        if (bands)
            OrbitPoints::findBands(std::span<const orbit::TwipsPoint>(m_at).subspan(first, end - first), bands->grid,
                                   bands->width, bands->bandOfRow, room.bandOf.data() + first,
                                   room.found->inSlice[std::size_t(slice)]);
    });
}

picture::Image FrameMaker::frame(const RenderRequest& request, const KeptStates& kept,
                                 const std::function<void()>& check)
{
    if (isStereo(request)) {
        const picture::Image left = frame(eyeOf(request, Eye::Left), kept, check);
        return stereoPicture(left, frame(eyeOf(request, Eye::Right), kept, check), request.stereo.layout);
    }
    if (drawnFinely(request))
        return renderFinely(
            request, check ? RenderProgress([&check](std::int64_t, std::int64_t) { check(); }) : RenderProgress{},
            m_crew.size());
    const Plan plan(request);
    // One thread: the states projected as the picture takes them.
    if (m_crew.size() == 1) {
        RenderProgress checking;
        if (check)
            checking = [&check](std::int64_t, std::int64_t) { check(); };
        return renderFromStates(plan, prefix(request, kept), m_crew, checking);
    }
    project(plan, kept, frameBands(plan, m_crew.size()));
    // The points' memory, the sort's and the picture's come back for the
    // next frame: no new pages for each.
    picture::Image made = renderFromPoints(plan, std::move(m_at), std::move(m_values), m_crew, m_scratch);
    m_at = std::move(m_scratch.sorting.unsortedAt);
    m_values = std::move(m_scratch.sorting.unsortedValues);
    return made;
}

TwipsBounds FrameMaker::bounds(const RenderRequest& request, const KeptStates& kept)
{
    if (isStereo(request)) {
        const TwipsBounds left = bounds(eyeOf(request, Eye::Left), kept);
        return unionOf(left, bounds(eyeOf(request, Eye::Right), kept));
    }
    if (m_crew.size() == 1)
        return boundsOfStates(prefix(request, kept), viewOf(request));
    RenderRequest plain = request;
    plain.density = false;
    project(Plan(plain), kept);
    BoundsFinder finder;
    for (const orbit::TwipsPoint point : m_at)
        finder.add(point);
    return finder.bounds();
}

} // namespace render
