#include "progressivepicture.h"

#include "finishing.h"
#include "placement.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"

#include "orbit/colour.h"
#include "orbit/plotrun.h"

#include <QGuiApplication>

namespace render {

progressivepicture::progressivepicture(const renderrequest& request)
    : request(request), walk(viewof(request)), turns(orbit::turnsof(viewof(request)))
{
    const QSize size = picturesize(request);
    const placement place = centred(request, size);
    const canvas::pixelgrid grid(place.origin, place.scale);
    if (request.density && request.style.by != colouring::visits)
        means.emplace(size, grid);
    else
        visits.emplace(size, grid);
}

QImage progressivepicture::picture()
{
    // Drawn afresh as renderorbit draws it: the axes, the orbit, the end.
    const QSize size = picturesize(request);
    const placement place = centred(request, size);
    canvas::canvasimage canvas(size, place.origin, canvas::foregroundcolour, QGuiApplication::font(), place.scale);
    const orbit::viewfields view = viewof(request);
    if (!request.plain)
        orbit::drawaxes(canvas, view);
    if (means)
        means->paintonto(canvas, *request.style.colours, request.style.gamma);
    else if (request.density)
        visits->paintonto(canvas, request.style);
    else
        visits->paintvisited(canvas, qRgb(orbit::orbitcolour.red, orbit::orbitcolour.green, orbit::orbitcolour.blue));
    if (!request.plain)
        orbit::drawendmarker(canvas);
    QImage finished = std::move(canvas).takeimage();
    if (request.background != QColor(Qt::black))
        recolourbackground(finished, request.background);
    if (request.depth != 16)
        return finished;
    QImage fine = sixteenbits(finished);
    if (means)
        means->refine(finished, fine, *request.style.colours, request.style.gamma);
    else
        visits->refine(finished, fine, request.style);
    return fine;
}

} // namespace render
