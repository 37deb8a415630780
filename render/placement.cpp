#include "placement.h"

#include "canvas/windowframe.h"

#include "canvas/pixelgrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

Placement centred(const RenderRequest& request, QSize size)
{
    const QSize frame = frameSize(request.scale);
    return {QPoint((size.width() - frame.width()) / 2,
                   int(std::floor(canvas::windowFrame.top * request.scale)) + (size.height() - frame.height()) / 2) +
                request.pan,
            request.scale};
}

Placement fittedTo(const TwipsBounds& bounds, const RenderRequest& request, QSize size)
{
    const double width = bounds.right - bounds.left;
    const double height = bounds.bottom - bounds.top;
    if (!bounds.found || !(width > 0 || height > 0))
        return centred(request, size);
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
    return {QPoint(corner((bounds.left + bounds.right) / 2, size.width()),
                   corner((bounds.top + bounds.bottom) / 2, size.height())) +
                request.pan,
            scale};
}

} // namespace render
