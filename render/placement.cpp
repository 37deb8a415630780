#include "placement.h"

#include "plan.h"

#include "canvas/windowframe.h"

#include "canvas/pixelgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace render {

TwipsBounds BoundsFinder::bounds() const
{
    TwipsBounds bounds;
    bounds.found = m_left <= m_right && m_top <= m_bottom;
    bounds.left = m_left;
    bounds.right = m_right;
    bounds.top = m_top;
    bounds.bottom = m_bottom;
    return bounds;
}

namespace {

// The window's frame, `frame` pixels at `scale`, at the centre of a
// picture of `size`, moved by `pan`.
Placement centredFrame(picture::Size frame, picture::Size size, double scale, picture::Point pan)
{
    return {picture::Point((size.width() - frame.width()) / 2,
                   int(std::floor(canvas::windowFrame.top * scale)) + (size.height() - frame.height()) / 2) +
                pan,
            scale};
}

// The scale and place at which points of `bounds` fill a picture of
// `size`, moved by `pan`; none where they hold no extent.
std::optional<Placement> filling(const TwipsBounds& bounds, picture::Size size, picture::Point pan)
{
    const double width = bounds.right - bounds.left;
    const double height = bounds.bottom - bounds.top;
    if (!bounds.found || !(width > 0 || height > 0))
        return std::nullopt;
    constexpr double filled = 0.96;
    // Past this, an orbit of a few steps, nearly one point, would be
    // magnified beyond any picture's pixels.
    constexpr double mostScale = 256;
    const double twips = canvas::PixelGrid::twipsPerPixel;
    const double scale = std::min({width > 0 ? filled * size.width() * twips / width : mostScale,
                                   height > 0 ? filled * size.height() * twips / height : mostScale, mostScale});
    const auto corner = [&](double middle, int pixels) {
        return int(std::floor(pixels / 2.0 - middle * scale / twips));
    };
    return Placement{picture::Point(corner((bounds.left + bounds.right) / 2, size.width()),
                            corner((bounds.top + bounds.bottom) / 2, size.height())) +
                         pan,
                     scale};
}

} // namespace

Placement centred(const RenderRequest& request, picture::Size size)
{
    return centredFrame(frameSize(request.scale), size, request.scale, request.pan);
}

Placement centred(const Plan& plan)
{
    return centredFrame(plan.frame, plan.size, plan.request.scale, plan.request.pan);
}

Placement fittedTo(const TwipsBounds& bounds, const RenderRequest& request, picture::Size size)
{
    return filling(bounds, size, request.pan).value_or(centred(request, size));
}

Placement fittedTo(const TwipsBounds& bounds, const Plan& plan)
{
    return filling(bounds, plan.size, plan.request.pan).value_or(centred(plan));
}

} // namespace render
