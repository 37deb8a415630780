#pragma once

#include "glyphs/textmask.h"

#include <memory>
#include <string_view>

namespace canvas {

// Text in the font the program carries (glyphs/), at 12 pixels to the em
// times `scale`, the size of Qt's usual font of 9 points at 96 dots an
// inch; its mask placed from the text's top left. Filled from it, a
// picture's text has the same pixels on every machine: no font, font
// setting or toolkit setting of the machine's comes into it.
// Rasterised on first need and kept: the last few texts and scales asked
// for are kept for the process, so that the pictures of one render, its
// strips or its frames rasterise their text once, before their memory is
// had. Safe from any thread.
std::shared_ptr<const glyphs::TextMask> carriedText(std::string_view text, double scale);

// The same, always rasterised afresh and not kept.
std::shared_ptr<const glyphs::TextMask> carriedLetters(std::string_view text, double scale);

} // namespace canvas
