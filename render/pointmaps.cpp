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

void pointmaps::paintonto(canvas::CanvasImage& picture, const renderrequest& request, const shading::visittally* wholevisits,
                          const shading::meanrange* wholemeans)
{
    if (means)
        means->paintonto(picture, *request.style.colours, request.style.gamma, wholemeans);
    else if (visits)
        visits->paintonto(picture, request.style, wholevisits);
    else
        marks->paintonto(picture, orbit::orbitcolour);
}

} // namespace render
