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
    if (cells) {
        placeInBands(plan, states, *bands, slices);
        return;
    }
    if (bands) {
        room.bandOf.resize(states.size());
        room.found = SortRoom::Found{bands->origin, bands->scale, bands->width, bands->bands, slices,
                                     std::vector<std::vector<std::size_t>>(
                                         std::size_t(slices), std::vector<std::size_t>(std::size_t(bands->bands), 0))};
    }
    m_crew.run(slices, [&](int slice) {
        const std::size_t first = states.size() * std::size_t(slice) / std::size_t(slices);
        const std::size_t end = states.size() * std::size_t(slice + 1) / std::size_t(slices);
        projectStates(states.subspan(first, end - first), kept.skip() + 1 + std::int64_t(first), plan.view,
                      plan.turns, carried, m_at.data() + first, m_values.empty() ? nullptr : m_values.data() + first);
        // While the slice's points are in the nearest caches.
        if (bands)
            OrbitPoints::findBands(std::span<const orbit::TwipsPoint>(m_at).subspan(first, end - first), bands->grid,
                                   bands->width, bands->bandOfRow, room.bandOf.data() + first,
                                   room.found->inSlice[std::size_t(slice)]);
    });
}

void FrameMaker::placeInBands(const Plan& plan, std::span<const orbit::Point3> states, const FrameBands& bands,
                              int slices)
{
    // Each slice's pixels go straight into a run of their band's, as
    // large as that slice's took there in the last picture, and some to
    // spare: the frames of a drag are views a small move apart, whose
    // pixels fall in the bands much as they did. What a run has no room
    // for is set aside, and sorted into the bands after.
    SortRoom& room = m_scratch.sorting;
    const std::size_t bandCount = std::size_t(bands.bands);
    const std::size_t sliceCount = std::size_t(slices);
    const std::size_t runCount = bandCount * sliceCount;
    if (room.lastFound.size() != runCount)
        room.lastFound.assign(runCount, 0);
    BandedPoints& placed = room.sorted;
    placed.at.clear();
    placed.values.clear();
    placed.first.clear();
    placed.cellShift = bands.cellShift;
    // A run of each slice in each band, and one a band for what was set aside.
    placed.runsPerBand = slices + 1;
    placed.runs.resize(2 * bandCount * (sliceCount + 1));
    // Each slice's runs, band after band: where the run starts, where its
    // next pixel goes, where it ends, and how many of the slice's pixels
    // in that band were set aside.
    m_placing.resize(4 * runCount);
    std::size_t* const start = m_placing.data();
    std::size_t* const next = start + runCount;
    std::size_t* const end = next + runCount;
    std::size_t* const setAside = end + runCount;
    std::fill(setAside, setAside + runCount, 0);
    std::size_t place = 0;
    for (std::size_t band = 0; band < bandCount; ++band) {
        for (std::size_t slice = 0; slice < sliceCount; ++slice) {
            const std::size_t last = room.lastFound[band * sliceCount + slice];
            start[slice * bandCount + band] = next[slice * bandCount + band] = place;
            place += last + last / 4 + 128;
            end[slice * bandCount + band] = place;
        }
    }
    const std::size_t runsEnd = place;
    // A slice's pixels set aside go in its own part of these.
    resizeDiscarding(room.unsortedCells, states.size());
    std::vector<std::size_t>& asideCount = m_asideCount;
    asideCount.assign(sliceCount, 0);
    const auto sliceFirst = [&](std::size_t slice) { return states.size() * slice / sliceCount; };
    resizeDiscarding(placed.cells, runsEnd);
    m_crew.run(slices, [&](int slice) {
        const std::size_t first = sliceFirst(std::size_t(slice));
        const std::size_t own = std::size_t(slice) * bandCount;
        asideCount[std::size_t(slice)] = OrbitPoints::placeCells(
            states.subspan(first, sliceFirst(std::size_t(slice) + 1) - first), plan.view, plan.turns, bands.grid,
            bands.width, bands.bandOfRow, bands.cellShift, placed.cells.data(), next + own, end + own,
            room.unsortedCells.data() + first, setAside + own);
    });
    // What was set aside, sorted into the bands after all the runs: a
    // band's from each slice after one another.
    std::size_t asideFirst = runsEnd;
    for (std::size_t band = 0; band < bandCount; ++band) {
        const std::size_t run = 2 * (band * (sliceCount + 1) + sliceCount);
        placed.runs[run] = asideFirst;
        for (std::size_t slice = 0; slice < sliceCount; ++slice)
            asideFirst += std::exchange(setAside[slice * bandCount + band], asideFirst);
        placed.runs[run + 1] = asideFirst;
    }
    if (asideFirst > runsEnd) {
        // The runs' cells are kept where the room must grow.
        if (asideFirst > placed.cells.capacity())
            placed.cells.reserve(asideFirst + asideFirst / 4);
        placed.cells.resize(asideFirst);
        m_crew.run(slices, [&](int slice) {
            std::size_t* const to = setAside + std::size_t(slice) * bandCount;
            const std::uint32_t* const from = room.unsortedCells.data() + sliceFirst(std::size_t(slice));
            const int* const bandOfY = bands.bandOfRow.data();
            std::uint32_t* const cells = placed.cells.data();
            for (std::size_t i = 0; i < asideCount[std::size_t(slice)]; ++i)
                cells[to[bandOfY[from[i] >> bands.cellShift]]++] = from[i];
        });
    }
    // Each run as it came out, and how many pixels each slice found in each
    // band, for the runs of the next picture.
    for (std::size_t band = 0; band < bandCount; ++band) {
        const std::size_t asideRun = 2 * (band * (sliceCount + 1) + sliceCount);
        std::size_t asideEnd = placed.runs[asideRun];
        for (std::size_t slice = 0; slice < sliceCount; ++slice) {
            const std::size_t at = slice * bandCount + band;
            const std::size_t run = 2 * (band * (sliceCount + 1) + slice);
            placed.runs[run] = start[at];
            placed.runs[run + 1] = next[at];
            // The slice's set aside in this band end where its scatter
            // left off.
            const std::size_t aside = setAside[at] - asideEnd;
            asideEnd = setAside[at];
            room.lastFound[band * sliceCount + slice] = next[at] - start[at] + aside;
        }
    }
    room.found = SortRoom::Found{bands.origin, bands.scale, bands.width, bands.bands, slices, {}, bands.cellShift, true};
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
