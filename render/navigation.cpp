#include "navigation.h"
#include "stereo.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr double leastScale = 1e-3;

// A pan that --pan takes.
picture::Point withinReach(picture::Point pan)
{
    const int far = RenderRequest::farthestPan;
    return {std::clamp(pan.x(), -far, far), std::clamp(pan.y(), -far, far)};
}

// The pan that puts twips (0, 0) at `origin` at the request's scale.
picture::Point panfor(RenderRequest request, picture::Point origin)
{
    request.pan = {};
    return withinReach(origin - centred(request, pictureSize(request)).origin);
}

// An angle kept in (-360, 360), as the user would write it.
double wrapped(double degrees)
{
    return std::fmod(degrees, 360.0);
}

} // namespace

RenderRequest turned(RenderRequest request, double theta, double phi, double rho)
{
    request.theta = wrapped(request.theta + theta);
    request.phi = wrapped(request.phi + phi);
    request.rho = wrapped(request.rho + rho);
    return request;
}

RenderRequest fittedTo(RenderRequest request, const TwipsBounds& bounds)
{
    if (isStereo(request))
        return fittedStereo(request, bounds, bounds);
    // The picture keeps its size whatever the scale becomes.
    request.size = pictureSize(request);
    request.fit = false;
    request.pan = {};
    const Placement place = fittedTo(bounds, request, pictureSize(request));
    request.scale = place.scale;
    request.pan = panfor(request, place.origin);
    return request;
}

RenderRequest zoomed(RenderRequest request, double factor, PlaceF at)
{
    const picture::Size size = pictureSize(request);
    request.size = size;
    const Placement before = centred(request, size);
    const double scale =
        std::clamp(request.scale * factor, leastScale, RenderRequest::largestSizedScale);
    // Pixel `at` shows the same twips before and after.
    const double kept = scale / request.scale;
    const picture::Point origin(int(std::lround(at.x() - (at.x() - before.origin.x()) * kept)),
                        int(std::lround(at.y() - (at.y() - before.origin.y()) * kept)));
    request.scale = scale;
    request.pan = panfor(request, origin);
    return request;
}

RenderRequest panned(RenderRequest request, picture::Point by)
{
    request.pan = withinReach(request.pan + by);
    return request;
}

} // namespace render
