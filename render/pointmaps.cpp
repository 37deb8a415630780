#include "pointmaps.h"
#include "projection.h"
#include "qtpicture.h"

#include "orbit/colour.h"

namespace render {

PointMaps::PointMaps(const RenderRequest& request, QSize size, canvas::PixelGrid grid, bool relayed)
{
    if (byMeans(request))
        means.emplace(pictureSize(size), grid, relayed);
    else if (request.density)
        visits.emplace(pictureSize(size), grid, relayed);
    else
        marks.emplace(pictureSize(size), grid, relayed);
}

void PointMaps::paintOnto(canvas::CanvasImage& picture, const RenderRequest& request, const shading::VisitTally* wholeVisits,
                          const shading::MeanRange* wholeMeans)
{
    if (means)
        means->paintOnto(picture, *request.style.colours, request.style.gamma, wholeMeans);
    else if (visits)
        visits->paintOnto(picture, request.style, wholeVisits);
    else
        marks->paintOnto(picture, orbit::orbitColour);
}

} // namespace render
