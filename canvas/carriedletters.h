#pragma once

#include <QPainterPath>

#include <string_view>

namespace canvas {

// Text as the outlines of letters the program carries within itself
// (DejaVu Sans's), at 12 pixels to the em, the size of Qt's usual font of 9
// points at 96 dots an inch; its top left at (0, 0). Filled from these, a
// picture's text has the same pixels on every machine: no font, font
// library, font setting or toolkit setting of the machine's comes into it,
// and nothing is loaded for it. Only the letters of "end" are carried;
// others are left out.
QPainterPath carriedText(std::string_view text);

// The height of a line of that text, in pixels.
double carriedLineHeight();

} // namespace canvas
