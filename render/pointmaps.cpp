/*
 * Keeps one of three maps filled, chosen by the request, and passes restarts and painting on to
 * it. After the choice, the code asks which optional is filled rather than asking the request
 * again, so paintOnto() needs a request of the same kind as the map was made for.
 */
#include "pointmaps.h"
#include "projection.h"

#include "orbit/colour.h"

namespace render {

PointMaps::PointMaps(const RenderRequest& request, picture::Size size, canvas::PixelGrid grid, bool relayed)
    : extent(size)
{
    if (byMeans(request))
        means.emplace(size, grid, relayed);
    else if (request.density)
        visits.emplace(size, grid);
    else
        marks.emplace(size, grid, relayed);
}

void PointMaps::restart(const RenderRequest& request, picture::Size size, canvas::PixelGrid grid)
{
    // Both size and kind must match: going from visits to depth at one size still makes a new map.
    const bool same = size == extent && (byMeans(request) ? means.has_value()
                                         : request.density ? visits.has_value()
                                                           : marks.has_value());
    if (!same) {
        // Emptied before the new map is made, so the memory of two is not held at once.
        means.reset();
        visits.reset();
        marks.reset();
        extent = size;
        if (byMeans(request))
            means.emplace(size, grid, false);
        else if (request.density)
            visits.emplace(size, grid);
        else
            marks.emplace(size, grid, false);
    } else if (means) {
        means->restart(grid);
    } else if (visits) {
        visits->restart(grid);
    } else {
        marks->restart(grid);
    }
}

void PointMaps::paintOnto(canvas::CanvasImage& picture, const RenderRequest& request, const shading::VisitTally* wholeVisits,
                          const shading::MeanRange* wholeMeans)
{
    // A map of means needs the style's colours set, since they are dereferenced here.
    if (means)
        means->paintOnto(picture, *request.style.colours, request.style.gamma, wholeMeans);
    else if (visits)
        visits->paintOnto(picture, request.style, wholeVisits);
    else
        marks->paintOnto(picture, orbit::orbitColour);
}

} // namespace render
