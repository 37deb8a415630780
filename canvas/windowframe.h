#pragma once

namespace canvas {

// The window's picture as a render draws it, at scale 1: room for the upper
// end of the vertical axis, 500 twips above the top of the window, for the
// orbit's right edge near x = 22400 twips and for the lower end of the
// vertical axis at y = 15500 twips. Twips y = 0 lies on pixel row `top`.
struct Frame {
    int width;
    int height;
    int top;
};

inline constexpr Frame windowFrame{.width = 1520, .height = 1080, .top = 40};

} // namespace canvas
