#include "drawwalk.h"

#include "densitymap.h"
#include "pointrelay.h"

#include "canvas/canvasimage.h"

#include "orbit/colour.h"
#include "orbit/walkorbit.h"

namespace render {

namespace {

// The walk, each point to plot(), telling progress() after every chunk.
template <class plotter>
void walk(std::int64_t steps, const orbit::viewfields& view, plotter&& plot, const renderprogress& progress)
{
    orbit::walkorbit(steps, view, plot, [&](std::int64_t done) {
        if (progress)
            progress(done, steps);
        return true;
    });
}

} // namespace

void drawwalk(canvas::canvasimage& picture, std::int64_t steps, const orbit::viewfields& view,
              const renderprogress& progress)
{
    // Finding each point's pixel and setting it is left to a thread of its
    // own: the walk's step is a chain of dependent operations, and the
    // canvas's work beside it lengthened it by a tenth.
    pointrelay points([&](std::span<const orbit::twipspoint> noted) {
        for (const orbit::twipspoint at : noted)
            picture.drawpoint(at.x, at.y, orbit::orbitcolour);
    });
    walk(steps, view, [&](orbit::twipspoint at) { points.add(at); }, progress);
    points.takeall();
}

void countwalk(densitymap& visits, std::int64_t steps, const orbit::viewfields& view,
               const renderprogress& progress)
{
    walk(steps, view, [&](orbit::twipspoint at) { visits.add(at); }, progress);
}

} // namespace render
