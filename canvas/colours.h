#pragma once

#include "picture/rgb.h"

namespace canvas {

// The colours of the picture, the window's and every render's alike.
inline constexpr picture::Rgb backgroundColour = picture::rgb(0, 0, 0);
// The end marker and "end" are drawn in the foreground colour, which must
// show on the black background.
inline constexpr picture::Rgb foregroundColour = picture::rgb(255, 255, 255);

} // namespace canvas
