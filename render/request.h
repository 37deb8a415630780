#pragma once

#include "shading/densitystyle.h"
#include "stereolayout.h"

#include "orbit/mapparameters.h"
#include "orbit/view.h"

#include <QColor>
#include <QPoint>
#include <QSize>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace render {

// A picture of the orbit made without a window. Left as they are, the
// options give the window's own picture, pixel for pixel; any other value
// draws that many steps of the same orbit, from that view, that much
// larger, or shaded by how often each pixel is visited, or the orbit of
// another member of the map's family.
struct RenderRequest {
    static constexpr std::int64_t mostSteps = 1'000'000'000'000;
    static constexpr double largestScale = 8;
    // With a size of its own, the scale no longer sizes the picture.
    static constexpr double largestSizedScale = 256;
    static constexpr int farthestPan = 1'000'000;
    static constexpr int smallestSide = 16;
    static constexpr int largestSide = 65535;

    std::int64_t steps = 2'000'000;
    std::int64_t skip = 0; // the first steps, drawn nowhere
    double theta = 0;      // the view angles, in degrees
    double phi = 0;
    double rho = 0;
    double scale = 1; // pixels for every 15 twips
    // The picture's size; 0 x 0: the window's frame at `scale`. Another
    // size holds that frame at its centre.
    QSize size{0, 0};
    bool fit = false; // the scale and place that fill the picture with the orbit
    // The orbit moved by this many pixels from that place (centred, or
    // fitted), right and down.
    QPoint pan{0, 0};
    bool plain = false; // no axes and no end marker
    bool density = false;
    shading::DensityStyle style{}; // of a density picture
    // What is not drawn on: black, another opaque colour, or transparent.
    QColor background{Qt::black};
    // Bits a channel: 8, or 16 for a density picture whose shades keep
    // their very places in the map.
    int depth = 8;
    orbit::MapParameters map{}; // whose orbit; the window's map from the origin
    Stereo stereo{};            // two views in one picture, or one
};

// The steps a request skips: never more than it walks.
inline std::int64_t skippedSteps(const RenderRequest& request)
{
    return std::min(request.skip, request.steps);
}

// The steps whose points a request draws.
inline std::int64_t drawnSteps(const RenderRequest& request)
{
    return request.steps - skippedSteps(request);
}

// The view of a request: the window's standard view, turned by its angles.
orbit::ViewFields viewOf(const RenderRequest& request);

// The size of the window's frame at `scale`: 1520 x 1080 pixels at 1.
QSize frameSize(double scale);

// The size of the picture that `request` asks for: of both eyes' views
// side by side, twice as wide.
QSize pictureSize(const RenderRequest& request);

// Told every million steps or so how far the render has come. Whatever it
// throws calls the render off and comes out of the call it was given to.
// The orbit is drawn on a thread of its own, and the calls come from
// there, one after another.
using RenderProgress = std::function<void(std::int64_t stepsDone, std::int64_t steps)>;

} // namespace render
