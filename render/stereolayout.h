#pragma once

namespace render {

// How a stereo picture holds its two eyes' views: none (one view), a
// red-cyan anaglyph, or the two side by side, left eye left
// (side-by-side) or right eye left (cross, for crossed eyes).
enum class StereoLayout { None, Anaglyph, SideBySide, Cross };

// The two views of a stereo picture are the request's view turned about
// the picture's vertical axis (theta's axis), the left eye's by
// -eyeAngle / 2 and the right eye's by +eyeAngle / 2, in degrees.
struct Stereo {
    static constexpr double largestEyeAngle = 45;

    StereoLayout layout = StereoLayout::None;
    double eyeAngle = 4;
};

// Whether the layout puts the two views beside each other, twice as wide.
constexpr bool sideBySide(StereoLayout layout)
{
    return layout == StereoLayout::SideBySide || layout == StereoLayout::Cross;
}

} // namespace render
