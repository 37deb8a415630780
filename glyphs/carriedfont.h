#pragma once

#include <span>

namespace glyphs {

// The bytes of the font the program carries: DejaVu Sans 2.37 cut down to
// the letters of "end" (data/fonts/README.md says how), its outlines and
// hinting as the full font has them.
std::span<const unsigned char> carriedFont();

} // namespace glyphs
