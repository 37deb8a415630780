#include "pointmaps.h"
#include "projection.h"

#include "orbit/colour.h"

namespace render {

pointmaps::pointmaps(const renderrequest& request, QSize size, canvas::PixelGrid grid, bool relayed)
{
    if (bymeans(request))
        means.emplace(size, grid, relayed);
    else if (request.density)
        visits.emplace(size, grid, relayed);
    else
        marks.emplace(size, grid, relayed);
}

void pointmaps::paintonto(canvas::CanvasImage& picture, const renderrequest& request, const shading::VisitTally* wholevisits,
                          const shading::MeanRange* wholemeans)
{
    if (means)
        means->paintOnto(picture, *request.style.colours, request.style.gamma, wholemeans);
    else if (visits)
        visits->paintOnto(picture, request.style, wholevisits);
    else
        marks->paintOnto(picture, orbit::orbitcolour);
}

} // namespace render
