#pragma once

#include <QColor>

// The window's colours. The picture that --render draws uses them too, so
// that it is the window's picture.
inline constexpr QColor windowbackground{0, 0, 0};
// The end marker and "end" are drawn in the foreground colour, which must
// show on the black window.
inline constexpr QColor windowforeground{255, 255, 255};
