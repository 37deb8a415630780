#include "drawwalk.h"

#include "pointrelay.h"

#include "canvas/canvasimage.h"

#include "orbit/colour.h"
#include "orbit/walkorbit.h"

namespace render {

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
    orbit::walkorbit(
        steps, view, [&](orbit::twipspoint at) { points.add(at); },
        [&](std::int64_t done) {
            if (progress)
                progress(done, steps);
            return true;
        });
    points.takeall();
}

} // namespace render
