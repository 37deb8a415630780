#include "navigation.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr double leastscale = 1e-3;

// A pan that --pan takes.
QPoint withinreach(QPoint pan)
{
    const int far = renderrequest::farthestpan;
    return {std::clamp(pan.x(), -far, far), std::clamp(pan.y(), -far, far)};
}

// The pan that puts twips (0, 0) at `origin` at the request's scale.
QPoint panfor(renderrequest request, QPoint origin)
{
    request.pan = {};
    return withinreach(origin - centred(request, picturesize(request)).origin);
}

// An angle kept in (-360, 360), as the user would write it.
double wrapped(double degrees)
{
    return std::fmod(degrees, 360.0);
}

} // namespace

renderrequest turned(renderrequest request, double theta, double phi, double rho)
{
    request.theta = wrapped(request.theta + theta);
    request.phi = wrapped(request.phi + phi);
    request.rho = wrapped(request.rho + rho);
    return request;
}

renderrequest fittedto(renderrequest request, const twipsbounds& bounds)
{
    // The picture keeps its size whatever the scale becomes.
    request.size = picturesize(request);
    request.fit = false;
    request.pan = {};
    const placement place = fittedto(bounds, request, picturesize(request));
    request.scale = place.scale;
    request.pan = panfor(request, place.origin);
    return request;
}

renderrequest zoomed(renderrequest request, double factor, QPointF at)
{
    const QSize size = picturesize(request);
    request.size = size;
    const placement before = centred(request, size);
    const double scale =
        std::clamp(request.scale * factor, leastscale, renderrequest::largestsizedscale);
    // Pixel `at` shows the same twips before and after.
    const double kept = scale / request.scale;
    const QPoint origin(int(std::lround(at.x() - (at.x() - before.origin.x()) * kept)),
                        int(std::lround(at.y() - (at.y() - before.origin.y()) * kept)));
    request.scale = scale;
    request.pan = panfor(request, origin);
    return request;
}

renderrequest panned(renderrequest request, QPoint by)
{
    request.pan = withinreach(request.pan + by);
    return request;
}

} // namespace render
