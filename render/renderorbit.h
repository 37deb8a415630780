#pragma once

#include <QImage>

#include <cstdint>
#include <functional>

namespace render {

// A picture of the orbit made without a window. Left as they are, the
// options give the window's own picture, pixel for pixel; any other value
// draws that many steps of the same orbit, from that view, that much
// larger, or shaded by how often each pixel is visited.
struct renderrequest {
    static constexpr std::int64_t moststeps = 1'000'000'000'000;
    static constexpr double largestscale = 8;

    std::int64_t steps = 2'000'000;
    double theta = 0; // the view angles, in degrees
    double phi = 0;
    double rho = 0;
    double scale = 1; // pixels for every 15 twips
    bool density = false;
};

// The size of the picture at `scale`: the window's 1520 x 1080 pixels at 1.
QSize framesize(double scale);

// Told every million steps or so how far the render has come. Whatever it
// throws calls the render off and comes out of renderorbit. The orbit is
// drawn on a thread of its own, and the calls come from there, one after
// another.
using renderprogress = std::function<void(std::int64_t stepsdone, std::int64_t steps)>;

// Draws the picture that `request` asks for: both axes whole, the orbit,
// the marker and "end". Throws orbit::runtimefault on a fault of the run
// or a picture that cannot be had.
QImage renderorbit(const renderrequest& request, const renderprogress& progress = {});

} // namespace render
