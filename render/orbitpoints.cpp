#include "orbitpoints.h"

#include "drawwalk.h"

#include "orbit/walkorbit.h"

#include <algorithm>
#include <array>
#include <future>
#include <new>
#include <utility>

namespace render {

namespace {

// The points of one chunk, as they are walked.
struct ChunkPoints {
    std::vector<orbit::TwipsPoint> at;
    std::vector<double> values;

    shading::PointChunk chunk() const { return {at, values}; }
    void clear()
    {
        at.clear();
        values.clear();
    }
};

// Walks the orbit, noting its points (and their values) into `into`; told
// to handed() after each chunk of `chunk` steps, and after the last.
template <class Handing>
void walkInto(std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view, const orbit::MapParameters& map,
              Carrying carried, std::int64_t chunk, ChunkPoints*& into, Handing&& handed)
{
    const orbit::ViewTurns turns = orbit::turnsOf(view);
    orbit::walkOrbitAfter(
        skip, steps, view, map,
        [&](orbit::TwipsPoint point, const orbit::Point3& state, std::int64_t step) {
            into->at.push_back(point);
            if (carried == Carrying::Depth)
                into->values.push_back(orbit::depthOf(state, turns));
            else if (carried == Carrying::Step)
                into->values.push_back(double(step));
        },
        [&](std::int64_t done) { handed(done); },
        chunk);
}

} // namespace

shading::PointChunk BandedPoints::band(int which) const
{
    const std::size_t from = first[std::size_t(which)];
    const std::size_t count = first[std::size_t(which) + 1] - from;
    return {std::span(at).subspan(from, count),
            values.empty() ? std::span<const double>() : std::span(values).subspan(from, count)};
}


std::size_t OrbitPoints::bytesPerPoint(Carrying carried)
{
    // Twice the point and its value (kept, and sorted), and its band.
    return 2 * (sizeof(orbit::TwipsPoint) + (carried == Carrying::Nothing ? 0 : sizeof(double))) + sizeof(int);
}

OrbitPoints::OrbitPoints(std::int64_t stepCount, std::int64_t skipCount, const orbit::ViewFields& walkView,
                         const orbit::MapParameters& walkMap, Carrying carriedKind, std::size_t keepBytes,
                         const RenderProgress& progress)
    : m_steps(stepCount), m_skip(std::min(skipCount, stepCount)), m_view(walkView), m_map(walkMap),
      m_carried(carriedKind)
{
    const std::size_t points = std::size_t(stepCount - m_skip);
    if (points > keepBytes / bytesPerPoint(carriedKind))
        return;
    ChunkPoints all;
    try {
        all.at.reserve(points);
        if (carriedKind != Carrying::Nothing)
            all.values.reserve(points);
    } catch (const std::bad_alloc&) {
        return; // walked in chunks instead, as often as wanted
    }
    ChunkPoints* into = &all;
    walkInto(stepCount, skipCount, walkView, walkMap, carriedKind, std::int64_t(1) << 20, into, [&](std::int64_t done) {
        if (progress)
            progress(done, stepCount);
    });
    m_at = std::move(all.at);
    m_values = std::move(all.values);
    m_keeping = true;
}

void OrbitPoints::each(const ChunkTaker& take, const RenderProgress& progress) const
{
    if (m_keeping) {
        take({m_at, m_values});
        return;
    }
    if (m_fromStates) {
        // A slice at a time, small enough to stay in the nearest caches.
        constexpr std::size_t slice = 4096;
        const orbit::ViewTurns turns = orbit::turnsOf(m_view);
        std::array<orbit::TwipsPoint, slice> points;
        std::array<double, slice> carriedValues;
        for (std::size_t first = 0; first < m_states.size(); first += slice) {
            // A long orbit's frame may be called off as it is drawn.
            if (progress && first % (std::size_t(1) << 20) == 0 && first > 0)
                progress(std::int64_t(first), std::int64_t(m_states.size()));
            const std::size_t count = std::min(slice, m_states.size() - first);
            projectStates(m_states.subspan(first, count), m_skip + 1 + std::int64_t(first), m_view, turns, m_carried,
                          points.data(), carriedValues.data());
            take({std::span<const orbit::TwipsPoint>(points.data(), count),
                  m_carried == Carrying::Nothing ? std::span<const double>()
                                               : std::span<const double>(carriedValues.data(), count)});
        }
        return;
    }
    constexpr std::int64_t chunk = std::int64_t(1) << 20;
    std::array<ChunkPoints, 2> buffers;
    for (ChunkPoints& buffer : buffers) {
        buffer.at.reserve(std::size_t(chunk));
        if (m_carried != Carrying::Nothing)
            buffer.values.reserve(std::size_t(chunk));
    }
    ChunkPoints* into = &buffers[0];
    // Last, so that it is waited for before the buffers go.
    std::future<void> taking;
    walkInto(m_steps, m_skip, m_view, m_map, m_carried, chunk, into, [&](std::int64_t done) {
        if (progress)
            progress(done, m_steps);
        if (into->at.empty())
            return; // a chunk of the skipped steps
        if (taking.valid())
            taking.get();
        const ChunkPoints* full = into;
        taking = std::async(std::launch::async | std::launch::deferred, [&take, full] { take(full->chunk()); });
        into = into == &buffers[0] ? &buffers[1] : &buffers[0];
        into->clear();
    });
    if (taking.valid())
        taking.get();
}

TwipsBounds OrbitPoints::bounds(const RenderProgress& progress) const
{
    if (m_fromStates)
        return boundsOfStates(m_states, m_view);
    if (!m_keeping)
        return boundsWalk(m_steps, m_skip, m_view, m_map, progress);
    BoundsFinder finder;
    for (const orbit::TwipsPoint point : m_at)
        finder.add(point);
    return finder.bounds();
}

void OrbitPoints::findBands(std::span<const orbit::TwipsPoint> points, const canvas::PixelGrid& grid, int width,
                            const std::vector<int>& bandOfRow, int* bandOf, std::vector<std::size_t>& counted)
{
    const int height = int(bandOfRow.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int x = grid.pixelX(points[i].x);
        const int y = grid.pixelY(points[i].y);
        const int band = unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height) ? bandOfRow[std::size_t(y)] : -1;
        bandOf[i] = band;
        if (band >= 0)
            ++counted[std::size_t(band)];
    }
}

std::size_t OrbitPoints::placeCells(std::span<const orbit::Point3> states, const orbit::ViewFields& view,
                                    const orbit::ViewTurns& turns, const canvas::PixelGrid& grid, int width,
                                    const std::vector<int>& bandOfRow, int shift, std::uint32_t* cells,
                                    std::size_t* next, const std::size_t* end, std::uint32_t* aside,
                                    std::size_t* asideInBand)
{
    const int height = int(bandOfRow.size());
    // Held in registers: the stores through `cells` could not change them.
    const int* const bandOfY = bandOfRow.data();
    std::size_t setAside = 0;
    // The band of the last point, and where its run goes on, in registers:
    // one point after another mostly stays in its band, and its run's end
    // kept in memory would make each store wait on the last.
    int band = 0;
    std::size_t at = next[0];
    std::size_t upto = end[0];
    for (std::size_t i = 0; i < states.size(); ++i) {
        const orbit::TwipsPoint point = orbit::projectPoint(states[i], view, turns);
        const int x = grid.pixelX(point.x);
        const int y = grid.pixelY(point.y);
        if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height))
            continue;
        const std::uint32_t cell = std::uint32_t(y) << shift | std::uint32_t(x);
        if (const int now = bandOfY[y]; now != band) {
            next[band] = at;
            band = now;
            at = next[band];
            upto = end[band];
        }
        if (at != upto) [[likely]] {
            cells[at++] = cell;
        } else {
            aside[setAside++] = cell;
            ++asideInBand[band];
        }
    }
    next[band] = at;
    return setAside;
}

BandedPoints OrbitPoints::sortIntoBands(const canvas::PixelGrid& grid, int width, const std::vector<int>& bandOfRow,
                                        int bands, parallel::WorkCrew& crew, SortRoom* room)
{
    // One band: its points are all of them (those off the picture fall
    // off it as it draws them).
    if (bands == 1) {
        BandedPoints all;
        all.first = {0, m_at.size()};
        all.at = std::move(m_at);
        all.values = std::move(m_values);
        m_at = {};
        m_values = {};
        return all;
    }
    // A counting sort, which keeps each band's points in the order walked,
    // in slices over the crew: each slice's points counted by band, then
    // each placed after those of the bands before and of the slices
    // before in its band.
    // Found already where the points were made for this very grid and
    // these bands.
    std::optional<SortRoom::Found> found = room ? std::exchange(room->found, std::nullopt) : std::nullopt;
    if (found && !(found->origin == grid.pixelAt(0, 0) && found->scale == grid.scale() && found->width == width &&
                   found->bands == bands &&
                   (found->placed || std::size_t(found->slices) == found->inSlice.size())))
        found.reset();
    // Only their pixels, put into their bands as they were found.
    if (found && found->placed) {
        BandedPoints placed = std::move(room->sorted);
        room->unsortedAt = std::move(m_at);
        room->unsortedValues = std::move(m_values);
        m_at = {};
        m_values = {};
        return placed;
    }
    const int slices = found ? found->slices : std::max(1, std::min(crew.size() * 4, int(m_at.size() >> 16)));
    const auto sliceFirst = [&](int slice) { return m_at.size() * std::size_t(slice) / std::size_t(slices); };
    // Every point's band is written below: memory kept from the last sort
    // need not be cleared.
    std::vector<int> bandOf = room ? std::move(room->bandOf) : std::vector<int>();
    std::vector<std::vector<std::size_t>> inSlice;
    if (found && bandOf.size() == m_at.size()) {
        inSlice = std::move(found->inSlice);
    } else {
        bandOf.resize(m_at.size());
        inSlice.assign(std::size_t(slices), std::vector<std::size_t>(std::size_t(bands), 0));
        crew.run(slices, [&](int slice) {
            const std::size_t first = sliceFirst(slice);
            findBands(std::span(m_at).subspan(first, sliceFirst(slice + 1) - first), grid, width, bandOfRow,
                      bandOf.data() + first, inSlice[std::size_t(slice)]);
        });
    }
    BandedPoints sorted = room ? std::move(room->sorted) : BandedPoints();
    sorted.cells.clear();
    sorted.cellShift = -1;
    sorted.runs.clear();
    sorted.runsPerBand = 0;
    sorted.first.assign(std::size_t(bands) + 1, 0);
    std::size_t place = 0;
    for (int band = 0; band < bands; ++band) {
        sorted.first[std::size_t(band)] = place;
        for (std::vector<std::size_t>& counted : inSlice)
            place += std::exchange(counted[std::size_t(band)], place);
    }
    sorted.first[std::size_t(bands)] = place;
    // Each place is written below, so what the memory held before stays.
    sorted.at.resize(place);
    sorted.values.resize(m_values.empty() ? 0 : place);
    crew.run(slices, [&](int slice) {
        std::vector<std::size_t>& next = inSlice[std::size_t(slice)];
        for (std::size_t i = sliceFirst(slice); i < sliceFirst(slice + 1); ++i) {
            if (bandOf[i] < 0)
                continue;
            const std::size_t to = next[std::size_t(bandOf[i])]++;
            sorted.at[to] = m_at[i];
            if (!m_values.empty())
                sorted.values[to] = m_values[i];
        }
    });
    if (room) {
        room->bandOf = std::move(bandOf);
        room->unsortedAt = std::move(m_at);
        room->unsortedValues = std::move(m_values);
    }
    m_at = {};
    m_values = {};
    return sorted;
}


} // namespace render
