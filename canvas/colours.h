#pragma once

#include <QColor>

namespace canvas {

// The colours of the picture, the window's and every render's alike.
inline constexpr QColor backgroundColour{0, 0, 0};
// The end marker and "end" are drawn in the foreground colour, which must
// show on the black background.
inline constexpr QColor foregroundColour{255, 255, 255};

} // namespace canvas
