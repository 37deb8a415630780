/*
 * Counts the walks of several views one after another into a single density map, then shades the
 * sum once, over axes drawn beforehand. The first view's plan sets the canvas, placement and
 * style, while each view brings its own steps, skip and map. The end marker and the held-back text
 * go on last, above the shading.
 */
#include "summeddensity.h"

#include "drawwalk.h"
#include "finishing.h"
#include "placement.h"
#include "plan.h"

#include "shading/densitymap.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"

#include "orbit/drawingsurface.h"
#include "orbit/plotrun.h"

#include <cstdint>

namespace render {

picture::Image renderSummedDensity(const std::vector<RenderRequest>& views, const RenderProgress& progress)
{
    // front() needs at least one view.
    const Plan plan(views.front());
    const RenderRequest& request = plan.request;
    const Placement place = centred(plan);
    canvas::CanvasImage picture(plan.size, place.origin, canvas::foregroundColour, place.scale);
    TextHeldBack surface(picture);
    if (!request.plain)
        orbit::drawAxes(surface, plan.view);
    shading::DensityMap visits(picture.image().size(), picture.grid());
    const std::int64_t parts = std::int64_t(views.size());
    for (std::int64_t i = 0; i < parts; ++i) {
        const Plan one(views[std::size_t(i)]);
        countWalk(visits, one.request.steps, one.request.skip, one.view, one.request.map,
                  [&](std::int64_t done, std::int64_t steps) {
                      // With 4 views of 1000 steps, 500 steps into the third reports 250 * 2 + 125
                      // = 625 of 1000.
                      if (progress)
                          progress((steps / parts) * i + done / parts, steps);
                  });
    }
    visits.paintOnto(picture, request.style);
    if (!request.plain)
        orbit::drawEndMarker(surface);
    surface.printHeldBack();
    return finishPicture(std::move(picture).takeImage(), request, {.visits = &visits});
}

} // namespace render
