#pragma once

#include "render/request.h"

#include "orbit/mapparameters.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace animate {

// How a path goes from one key frame to the next: at an even pace, or
// smoothly, slow at both ends (3t^2 - 2t^3 of the way at t).
enum class Easing { Linear, Smooth };

// A key frame of a camera path, every value resolved: what it gives, else
// the key frame's before it, else the animation's start.
struct KeyFrame {
    int frame = 1;
    double theta = 0;
    double phi = 0;
    double rho = 0;
    double panX = 0;
    double panY = 0;
    double zoom = 1; // times the start's scale
    orbit::MapParameters map{};
    Easing ease = Easing::Linear; // toward the next key frame
};

// A camera path: key frames in the order of their frames, at least one.
struct CameraPath {
    std::vector<KeyFrame> keys;
    // Whether any key frame's map differs from another's: each frame is
    // then an orbit of its own.
    bool movesMap = false;

    static constexpr std::size_t largestFile = 256 * 1024;
    static constexpr std::size_t mostKeys = 10'000;
};

// A path file's text read, its values resolved against the animation's
// start and checked: empty, or why it is refused, behind `source` and the
// number of the line. A line is one key frame: its frame number, then any
// of theta=, phi=, rho= (degrees), pan=X,Y (pixels), zoom=Z (times the
// start's scale), a map parameter NAME=VALUE, and ease=linear or
// ease=smooth (toward the next key frame), separated by spaces; # begins a
// comment, and blank lines are passed over.
std::string readPath(std::string_view text, std::string_view source, const render::RenderRequest& start, int frames,
                     CameraPath& path);

// The value of the path at frame `position` (fractional between frames):
// before the first key frame the first's, after the last the last's, and
// between two, a + (b - a) x s for the share s of the way, t = (position -
// a's frame) / (b's frame - a's frame), eased by a's easing. A value the
// two key frames share is kept as it is.
double pathValue(double a, double b, double t, Easing ease);

// The picture of the path at `position`: the start with the path's angles,
// pan (to the nearest pixel), scale (the start's times the zoom) and map,
// at the start's size.
render::RenderRequest pathFrame(const CameraPath& path, const render::RenderRequest& start, double position);

} // namespace animate
