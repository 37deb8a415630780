/*
 * Adds a sub-frame's picture to a covered one, filling only pixels that still equal the
 * background, so the first sub-frame to draw a pixel keeps it.
 */
#include "motionblur.h"

namespace animate {

void coverWith(picture::Image& covered, const picture::Image& sub, picture::Rgb background)
{
    for (int y = 0; y < covered.height(); ++y) {
        auto* into = reinterpret_cast<picture::Rgb*>(covered.scanLine(y));
        const auto* from = reinterpret_cast<const picture::Rgb*>(sub.constScanLine(y));
        for (int x = 0; x < covered.width(); ++x)
            if (into[x] == background)
                into[x] = from[x];
    }
}

void coverWith(picture::Image& covered, const picture::Image& sub, const render::RenderRequest& request)
{
    // A background that isn't fully opaque is matched as 0, whatever its colour.
    coverWith(covered, sub, request.background.alpha() < 255 ? picture::Rgb(0) : request.background.rgba());
}

} // namespace animate
