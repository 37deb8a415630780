#include "drawwalk.h"

#include "shading/densitymap.h"
#include "shading/meanmap.h"
#include "shading/pointrelay.h"

#include "canvas/canvasimage.h"

#include "orbit/colour.h"
#include "orbit/walkorbit.h"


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
