#pragma once

#include "placement.h"
#include "request.h"

#include "orbit/mapparameters.h"
#include "orbit/view.h"

#include <atomic>
#include <cstdint>

namespace canvas {
class CanvasImage;
}

namespace shading {
class DensityMap;
class MeanMap;
}

namespace render {

// The points of the orbit of `map`'s first `steps` steps from `view`, but
// for the first `skip`, drawn on `picture` in the orbit's colour, as a render draws
// them. progress() is told as renderOrbit says, and what it throws comes
// out here.
void drawWalk(canvas::CanvasImage& picture, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
              const orbit::MapParameters& map, const RenderProgress& progress = {});

// The same points, counted into `visits` instead.
void countWalk(shading::DensityMap& visits, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
               const orbit::MapParameters& map, const RenderProgress& progress = {});

// Between a count walk and a thread beside it that has the pages of its
// counts from the system: until they are had, the walk keeps its points
// aside, in memory it gives back once it has counted them; the other
// thread waits for that before it takes more.
class CountsReadied {
public:
    // The other thread's.
    void pagesHad()
    {
        m_pagesHad.store(true, std::memory_order_release);
        m_pagesHad.notify_all();
    }
    void awaitAsideGiven() const { m_asideGiven.wait(false, std::memory_order_acquire); }

    // The walk's.
    bool arePagesHad() const { return m_pagesHad.load(std::memory_order_acquire); }
    void awaitPages() const { m_pagesHad.wait(false, std::memory_order_acquire); }
    void asideGiven()
    {
        m_asideGiven.store(true, std::memory_order_release);
        m_asideGiven.notify_all();
    }

private:
    std::atomic<bool> m_pagesHad{false};
    std::atomic<bool> m_asideGiven{false};
};

// The same count, its first points kept aside until `readied` says the
// pages of the counts are had; it tells `readied` when the memory of those
// points is given back, however the walk ends.
void countWalk(shading::DensityMap& visits, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
               const orbit::MapParameters& map, const RenderProgress& progress, CountsReadied& readied);

// The same points into `means`, each with its depth (colour-by depth) or
// its step (colour-by time).
void meanWalk(shading::MeanMap& means, bool byDepth, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
              const orbit::MapParameters& map, const RenderProgress& progress = {});

// The bounds of the same points.
TwipsBounds boundsWalk(std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
                       const orbit::MapParameters& map, const RenderProgress& progress = {});

} // namespace render
