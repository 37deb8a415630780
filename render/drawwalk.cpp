#include "drawwalk.h"

#include "shading/densitymap.h"
#include "shading/meanmap.h"
#include "shading/pointrelay.h"

#include "canvas/canvasimage.h"

#include "orbit/colour.h"
#include "orbit/resumablewalk.h"
#include "orbit/walkorbit.h"

#include <algorithm>
#include <cstddef>

#include <sys/mman.h>


namespace render {

namespace {

// The walk, each point to plot(), telling progress() after every chunk.
template <class Plot>
void walk(std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view, const orbit::MapParameters& map,
          Plot&& plot, const RenderProgress& progress)
{
    orbit::walkOrbitAfter(skip, steps, view, map, plot, [&](std::int64_t done) {
        if (progress)
            progress(done, steps);
    });
}

} // namespace

void drawWalk(canvas::CanvasImage& picture, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
              const orbit::MapParameters& map, const RenderProgress& progress)
{
    // Finding each point's pixel and setting it is left to a thread of its
    // own: the walk's step is a chain of dependent operations, and the
    // canvas's work beside it lengthened it by a tenth.
    shading::PointRelay points([&](std::span<const orbit::TwipsPoint> noted) {
        for (const orbit::TwipsPoint at : noted)
            picture.drawpoint(at.x, at.y, orbit::orbitColour);
    });
    walk(steps, skip, view, map, [&](orbit::TwipsPoint at) { points.add(at); }, progress);
    points.takeAll();
}

void countWalk(shading::DensityMap& visits, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
               const orbit::MapParameters& map, const RenderProgress& progress)
{
    walk(steps, skip, view, map, [&](orbit::TwipsPoint at) { visits.add(at); }, progress);
}

namespace {

// Points kept aside in pages of the system's own, small ones, each had as
// the walk first writes to it, and given back whole. None where the
// memory cannot be had.
class AsidePoints {
public:
    explicit AsidePoints(std::size_t capacity)
    {
        void* const memory = ::mmap(nullptr, capacity * sizeof(orbit::TwipsPoint), PROT_READ | PROT_WRITE,
                                    MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED)
            return;
        ::madvise(memory, capacity * sizeof(orbit::TwipsPoint), MADV_NOHUGEPAGE);
        m_points = static_cast<orbit::TwipsPoint*>(memory);
        m_capacity = capacity;
    }
    ~AsidePoints() { giveBack(); }
    AsidePoints(const AsidePoints&) = delete;
    AsidePoints& operator=(const AsidePoints&) = delete;

    std::size_t capacity() const { return m_capacity; }
    orbit::TwipsPoint& operator[](std::size_t at) { return m_points[at]; }

    void giveBack()
    {
        if (m_points)
            ::munmap(m_points, m_capacity * sizeof(orbit::TwipsPoint));
        m_points = nullptr;
        m_capacity = 0;
    }

private:
    orbit::TwipsPoint* m_points = nullptr;
    std::size_t m_capacity = 0;
};

} // namespace

void countWalk(shading::DensityMap& visits, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
               const orbit::MapParameters& map, const RenderProgress& progress, CountsReadied& readied)
{
    struct TellGiven {
        CountsReadied& readied;
        ~TellGiven() { readied.asideGiven(); }
    } const given{readied};
    // Progress told where one whole walk tells it: after every chunk of
    // steps, and after the last. The walk hears how far it came after
    // every part, a whole number of which make a chunk.
    constexpr std::int64_t chunk = std::int64_t(1) << 20;
    constexpr std::int64_t part = 8192;
    const auto told = [&](std::int64_t done) {
        if (progress && (done % chunk == 0 || done == steps))
            progress(done, steps);
    };
    orbit::ResumableWalk walked(view, skip, map);
    {
        // Up to a few MiB of points, less than the picture that the other
        // thread has after them; the pages are looked for between parts.
        constexpr std::size_t keptMost = std::size_t(1) << 19;
        AsidePoints aside(keptMost);
        std::size_t kept = 0;
        while (walked.stepsDone() < steps && !readied.arePagesHad() && kept + std::size_t(part) <= aside.capacity())
            walked.walkTo(
                std::min(steps, walked.stepsDone() + part), [&](orbit::TwipsPoint at) { aside[kept++] = at; }, told,
                part);
        readied.awaitPages();
        for (std::size_t i = 0; i < kept; ++i)
            visits.add(aside[i]);
        aside.giveBack();
        readied.asideGiven();
    }
    walked.walkTo(steps, [&](orbit::TwipsPoint at) { visits.add(at); }, told, part);
}

void meanWalk(shading::MeanMap& means, bool byDepth, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
              const orbit::MapParameters& map, const RenderProgress& progress)
{
    const orbit::ViewTurns turns = orbit::turnsOf(view);
    if (byDepth)
        walk(steps, skip, view, map,
             [&](orbit::TwipsPoint at, const orbit::Point3& state, std::int64_t) {
                 means.add(at, orbit::depthOf(state, turns));
             },
             progress);
    else
        walk(steps, skip, view, map,
             [&](orbit::TwipsPoint at, const orbit::Point3&, std::int64_t step) { means.add(at, double(step)); },
             progress);
}

TwipsBounds boundsWalk(std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
                       const orbit::MapParameters& map, const RenderProgress& progress)
{
    BoundsFinder finder;
    walk(steps, skip, view, map, [&](orbit::TwipsPoint at) { finder.add(at); }, progress);
    return finder.bounds();
}

} // namespace render
