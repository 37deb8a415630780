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
struct chunkpoints {
    std::vector<orbit::twipspoint> at;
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
template <class handing>
void walkinto(std::int64_t steps, std::int64_t skip, const orbit::viewfields& view, carrying carried,
              std::int64_t chunk, chunkpoints*& into, handing&& handed)
{
    const orbit::viewturns turns = orbit::turnsof(view);
    orbit::walkorbitafter(
        skip, steps, view,
        [&](orbit::twipspoint point, const orbit::point3& state, std::int64_t step) {
            into->at.push_back(point);
            if (carried == carrying::depth)
                into->values.push_back(orbit::depthof(state, turns));
            else if (carried == carrying::step)
                into->values.push_back(double(step));
        },
        [&](std::int64_t done) {
            handed(done);
            return true;
        },
        chunk);
}

} // namespace

shading::PointChunk bandedpoints::band(int which) const
{
    const std::size_t from = first[std::size_t(which)];
    const std::size_t count = first[std::size_t(which) + 1] - from;
    return {std::span(at).subspan(from, count),
            values.empty() ? std::span<const double>() : std::span(values).subspan(from, count)};
}

std::size_t orbitpoints::bytesapoint(carrying carried)
{
    // Twice the point and its value (kept, and sorted), and its band.
    return 2 * (sizeof(orbit::twipspoint) + (carried == carrying::nothing ? 0 : sizeof(double))) + sizeof(int);
}

orbitpoints::orbitpoints(std::int64_t stepCount, std::int64_t skipCount, const orbit::viewfields& walkView,
                         carrying carriedKind, std::size_t keepbytes, const renderprogress& progress)
    : steps(stepCount), skip(std::min(skipCount, stepCount)), view(walkView), carried(carriedKind)
{
    const std::size_t points = std::size_t(stepCount - skip);
    if (points > keepbytes / bytesapoint(carriedKind))
        return;
    chunkpoints all;
    try {
        all.at.reserve(points);
        if (carriedKind != carrying::nothing)
            all.values.reserve(points);
    } catch (const std::bad_alloc&) {
        return; // walked in chunks instead, as often as wanted
    }
    chunkpoints* into = &all;
    walkinto(stepCount, skipCount, walkView, carriedKind, std::int64_t(1) << 20, into, [&](std::int64_t done) {
        if (progress)
            progress(done, stepCount);
    });
    at = std::move(all.at);
    values = std::move(all.values);
    keeping = true;
}

void orbitpoints::each(const chunktaker& take, const renderprogress& progress) const
{
    if (keeping) {
        take({at, values});
        return;
    }
    if (fromstates) {
        // A slice at a time, small enough to stay in the nearest caches.
        constexpr std::size_t slice = 4096;
        const orbit::viewturns turns = orbit::turnsof(view);
        std::array<orbit::twipspoint, slice> points;
        std::array<double, slice> carriedvalues;
        for (std::size_t first = 0; first < states.size(); first += slice) {
            // A long orbit's frame may be called off as it is drawn.
            if (progress && first % (std::size_t(1) << 20) == 0 && first > 0)
                progress(std::int64_t(first), std::int64_t(states.size()));
            const std::size_t count = std::min(slice, states.size() - first);
            projectstates(states.subspan(first, count), skip + 1 + std::int64_t(first), view, turns, carried,
                          points.data(), carriedvalues.data());
            take({std::span<const orbit::twipspoint>(points.data(), count),
                  carried == carrying::nothing ? std::span<const double>()
                                               : std::span<const double>(carriedvalues.data(), count)});
        }
        return;
    }
    constexpr std::int64_t chunk = std::int64_t(1) << 20;
    std::array<chunkpoints, 2> buffers;
    for (chunkpoints& buffer : buffers) {
        buffer.at.reserve(std::size_t(chunk));
        if (carried != carrying::nothing)
            buffer.values.reserve(std::size_t(chunk));
    }
    chunkpoints* into = &buffers[0];
    // Last, so that it is waited for before the buffers go.
    std::future<void> taking;
    walkinto(steps, skip, view, carried, chunk, into, [&](std::int64_t done) {
        if (progress)
            progress(done, steps);
        if (into->at.empty())
            return; // a chunk of the skipped steps
        if (taking.valid())
            taking.get();
        const chunkpoints* full = into;
        taking = std::async(std::launch::async | std::launch::deferred, [&take, full] { take(full->chunk()); });
        into = into == &buffers[0] ? &buffers[1] : &buffers[0];
        into->clear();
    });
    if (taking.valid())
        taking.get();
}

twipsbounds orbitpoints::bounds(const renderprogress& progress) const
{
    if (fromstates)
        return boundsofstates(states, view);
    if (!keeping)
        return boundswalk(steps, skip, view, progress);
    boundsfinder finder;
    for (const orbit::twipspoint point : at)
        finder.add(point);
    return finder.bounds();
}

bandedpoints orbitpoints::sortintobands(const canvas::PixelGrid& grid, int width, const std::vector<int>& bandofrow,
                                        int bands, parallel::WorkCrew& crew)
{
    // One band: its points are all of them (those off the picture fall
    // off it as it draws them).
    if (bands == 1) {
        bandedpoints all;
        all.first = {0, at.size()};
        all.at = std::move(at);
        all.values = std::move(values);
        at = {};
        values = {};
        return all;
    }
    // A counting sort, which keeps each band's points in the order walked,
    // in slices over the crew: each slice's points counted by band, then
    // each placed after those of the bands before and of the slices
    // before in its band.
    const int height = int(bandofrow.size());
    const int slices = std::max(1, std::min(crew.size() * 4, int(at.size() >> 16)));
    const auto slicefirst = [&](int slice) { return at.size() * std::size_t(slice) / std::size_t(slices); };
    std::vector<int> bandof(at.size());
    std::vector<std::vector<std::size_t>> inslice(std::size_t(slices), std::vector<std::size_t>(std::size_t(bands), 0));
    crew.run(slices, [&](int slice) {
        std::vector<std::size_t>& counted = inslice[std::size_t(slice)];
        for (std::size_t i = slicefirst(slice); i < slicefirst(slice + 1); ++i) {
            const int x = grid.pixelX(at[i].x);
            const int y = grid.pixelY(at[i].y);
            const int band =
                unsigned(x) < unsigned(width) && unsigned(y) < unsigned(height) ? bandofrow[std::size_t(y)] : -1;
            bandof[i] = band;
            if (band >= 0)
                ++counted[std::size_t(band)];
        }
    });
    bandedpoints sorted;
    sorted.first.assign(std::size_t(bands) + 1, 0);
    std::size_t place = 0;
    for (int band = 0; band < bands; ++band) {
        sorted.first[std::size_t(band)] = place;
        for (std::vector<std::size_t>& counted : inslice)
            place += std::exchange(counted[std::size_t(band)], place);
    }
    sorted.first[std::size_t(bands)] = place;
    sorted.at.resize(place);
    if (!values.empty())
        sorted.values.resize(place);
    crew.run(slices, [&](int slice) {
        std::vector<std::size_t>& next = inslice[std::size_t(slice)];
        for (std::size_t i = slicefirst(slice); i < slicefirst(slice + 1); ++i) {
            if (bandof[i] < 0)
                continue;
            const std::size_t to = next[std::size_t(bandof[i])]++;
            sorted.at[to] = at[i];
            if (!values.empty())
                sorted.values[to] = values[i];
        }
    });
    at = {};
    values = {};
    return sorted;
}

} // namespace render
