#include "renderorbit.h"

#include "shading/densitymap.h"
#include "drawwalk.h"
#include "shading/meanmap.h"
#include "finishing.h"
#include "placement.h"
#include "plan.h"
#include "projection.h"
#include "stereo.h"
#include "supersample.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"
#include "canvas/pixelgrid.h"

#include "orbit/drawingsurface.h"
#include "orbit/plotrun.h"
#include "orbit/runtimefault.h"

#include "parallel/threadcount.h"
#include "parallel/workcrew.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

namespace render {

namespace {

// The most threads that share out the painting of a picture's counts.
constexpr int paintingThreads = 8;

// The maps of a density picture's visits, kept until it is finished.
struct VisitMaps {
    std::optional<shading::DensityMap> visits;
    std::optional<shading::MeanMap> means;
};

// The orbit as asked for, as a plot run draws it: the axes, the points,
// the marker and "end", or the points alone. The view is a plot run's, but
// for its angles. No pacing delay: it draws nothing, and here nobody
// watches.

void drawRequested(TextHeldBack& surface, canvas::CanvasImage& picture, const Plan& plan, VisitMaps& maps,
                   const RenderProgress& progress)
{
    const RenderRequest& request = plan.request;
    if (!request.plain)
        orbit::drawAxes(surface, plan.view);
    if (plan.carried != Carrying::Nothing) {
        shading::MeanMap& means = maps.means.emplace(picture.image().size(), picture.grid());
        meanWalk(means, plan.carried == Carrying::Depth, request.steps, request.skip, plan.view, request.map, progress);
        means.paintOnto(picture, *request.style.colours, request.style.gamma);
    } else if (request.density) {
        shading::DensityMap& visits = maps.visits.emplace(picture.image().size(), picture.grid());
        countWalk(visits, request.steps, request.skip, plan.view, request.map, progress);
        visits.paintOnto(picture, request.style);
    } else {
        drawWalk(picture, request.steps, request.skip, plan.view, request.map, progress);
    }
    if (!request.plain)
        orbit::drawEndMarker(surface);
}

// The scale and place at which the orbit's points fill the picture: found
// by a walk of their bounds, told as the first half of the progress.
Placement fitted(const Plan& plan, const RenderProgress& progress)
{
    const RenderRequest& request = plan.request;
    const TwipsBounds bounds =
        boundsWalk(request.steps, request.skip, plan.view, request.map, [&](std::int64_t done, std::int64_t steps) {
            if (progress)
                progress(done / 2, steps);
        });
    return fittedTo(bounds, plan);
}

// A density picture, as drawWhole() draws it, with the walk's thread left
// to the walk and the counting: another has the pages of the picture from
// the system while it walks, and the picture is cleared, and its axes
// drawn, once the walk is done (which draws nothing on it). None for a
// picture of no pixels, which drawWhole() refuses.
std::optional<picture::Image> drawCounted(const Plan& plan, const Placement& place, const RenderProgress& progress)
{
    const RenderRequest& request = plan.request;
    picture::Image pixels(plan.size, picture::Format::RGB32);
    if (pixels.isNull())
        return std::nullopt;
    shading::DensityMap visits(plan.size, canvas::PixelGrid(place.origin, place.scale));
    {
        // Nothing there allocates: the thread takes no memory of its own.
        std::thread beside;
        try {
            beside = std::thread([&] { pixels.havePages(); });
        } catch (const std::system_error&) {
            // No thread to be had: the picture takes its pages as it is cleared.
        }
        struct Joined {
            std::thread& beside;
            ~Joined()
            {
                if (beside.joinable())
                    beside.join();
            }
        } const joined{beside};
        countWalk(visits, request.steps, request.skip, plan.view, request.map, progress);
    }
    canvas::CanvasImage picture(std::move(pixels), place.origin, canvas::foregroundColour, place.scale);
    TextHeldBack surface(picture);
    if (!request.plain)
        orbit::drawAxes(surface, plan.view);
    {
        parallel::WorkCrew painters(std::min(parallel::idealThreadCount(), paintingThreads));
        visits.paintOnto(picture, request.style, nullptr, &painters);
    }
    if (!request.plain)
        orbit::drawEndMarker(surface);
    surface.printHeldBack();
    return finishPicture(std::move(picture).takeImage(), request, {.visits = &visits});
}

// The picture, drawn as a plot run draws it, its twips placed at `place`.
picture::Image drawWhole(const Plan& plan, const Placement& place, const RenderProgress& progress)
{
    if (plan.carried == Carrying::Nothing && plan.request.density)
        if (std::optional<picture::Image> counted = drawCounted(plan, place, progress))
            return std::move(*counted);
    // Its text is drawn from the program's own letters: no font is loaded,
    // and no setting of the machine's changes its pixels.
    canvas::CanvasImage picture(plan.size, place.origin, canvas::foregroundColour, place.scale);
    TextHeldBack surface(picture);
    VisitMaps maps;
    drawRequested(surface, picture, plan, maps, progress);
    surface.printHeldBack();
    return finishPicture(std::move(picture).takeImage(), plan.request,
                         {.visits = maps.visits ? &*maps.visits : nullptr, .means = maps.means ? &*maps.means : nullptr});
}

} // namespace

picture::Image renderOrbit(const RenderRequest& request, const RenderProgress& progress)
{
    if (isStereo(request))
        return renderStereo(request, progress);
    if (drawnFinely(request))
        return renderFinely(request, progress);
    const Plan plan(request);
    if (!plan.request.fit)
        return drawWhole(plan, centred(plan), progress);
    const Placement place = fitted(plan, progress);
    return drawWhole(plan, place, [&](std::int64_t done, std::int64_t steps) {
        if (progress)
            progress(steps / 2 + done / 2, steps);
    });
}

} // namespace render
