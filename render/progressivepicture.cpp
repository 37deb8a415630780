#include "progressivepicture.h"

#include "finishing.h"
#include "placement.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"

#include "orbit/colour.h"
#include "orbit/plotrun.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>

namespace render {

progressivepicture::progressivepicture(const renderrequest& request, bool relayed)
    : request(request), walk(viewof(request)), turns(orbit::turnsof(viewof(request)))
{
    const QSize size = picturesize(request);
    const placement place = centred(request, size);
    const canvas::pixelgrid grid(place.origin, place.scale);
    if (request.density && request.style.by != colouring::visits)
        means.emplace(size, grid, relayed);
    else if (request.density || relayed)
        visits.emplace(size, grid, relayed);
    else
        marks.emplace(size, grid);
}

void progressivepicture::takestates(std::span<const orbit::point3> states, std::int64_t firststep)
{
    const orbit::viewfields view = viewof(request);
    const bool bydepth = request.style.by == colouring::depth;
    // A slice at a time, in the nearest caches.
    constexpr std::size_t slice = 4096;
    std::array<orbit::twipspoint, slice> points;
    std::array<double, slice> values;
    const std::int64_t from = std::max<std::int64_t>(0, request.skip + 1 - firststep);
    const std::int64_t to = std::min<std::int64_t>(std::int64_t(states.size()), request.steps + 1 - firststep);
    for (std::int64_t first = from; first < to; first += std::int64_t(slice)) {
        const std::size_t count = std::size_t(std::min<std::int64_t>(std::int64_t(slice), to - first));
        for (std::size_t i = 0; i < count; ++i) {
            const orbit::point3& state = states[std::size_t(first) + i];
            points[i] = orbit::projectpoint(state, view, turns);
            if (means)
                values[i] = bydepth ? orbit::depthof(state, turns) : double(firststep + first + std::int64_t(i));
        }
        const pointchunk chunk{std::span<const orbit::twipspoint>(points.data(), count),
                               std::span<const double>(values.data(), count)};
        if (means)
            means->addall(chunk);
        else if (visits)
            visits->addall(chunk);
        else
            marks->addall(chunk.at);
    }
}

QImage progressivepicture::picture()
{
    // Drawn afresh as renderorbit draws it: the axes, the orbit, the end.
    const QSize size = picturesize(request);
    const placement place = centred(request, size);
    canvas::canvasimage canvas(size, place.origin, canvas::foregroundcolour, QGuiApplication::font(), place.scale);
    const orbit::viewfields view = viewof(request);
    const QRgb orbitrgb = qRgb(orbit::orbitcolour.red, orbit::orbitcolour.green, orbit::orbitcolour.blue);
    if (!request.plain)
        orbit::drawaxes(canvas, view);
    if (means)
        means->paintonto(canvas, *request.style.colours, request.style.gamma);
    else if (request.density)
        visits->paintonto(canvas, request.style);
    else if (visits)
        visits->paintvisited(canvas, orbitrgb);
    else
        marks->paintonto(canvas, orbitrgb);
    if (!request.plain)
        orbit::drawendmarker(canvas);
    return finishpicture(std::move(canvas).takeimage(), request,
                         {.visits = visits ? &*visits : nullptr, .means = means ? &*means : nullptr});
}

} // namespace render
