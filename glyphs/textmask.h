#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace glyphs {

// Text in the font the program carries, rasterised in one colour: each
// pixel inked or not, unsmoothed, as a picture's points are. Where it lies
// is told from the place of the text: the top left of its line, the pen
// starting at its left edge and the baseline a line's ascent below its top.
struct TextMask {
    int width = 0;
    int height = 0;
    // The mask's top-left pixel, in pixels right of and below the text's
    // place.
    int left = 0;
    int top = 0;
    // Rows top first, `pitch` bytes each, the leftmost pixel of each byte
    // in its highest bit.
    int pitch = 0;
    std::vector<std::uint8_t> bits;

    bool inked(int x, int y) const
    {
        return (bits[std::size_t(y) * std::size_t(pitch) + std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
    }
};

// `text` at `pixelsPerEm`, hinted by the font's own instructions, each
// letter after the last by its hinted advance; a letter that the font does
// not carry is left out. The same on every machine: no font, setting or
// environment of the machine's comes into it.
// Throws orbitplot::OutOfMemory where FreeType runs out of memory, and
// orbitplot::Error where it fails otherwise.
TextMask rasterise(std::string_view text, double pixelsPerEm);

} // namespace glyphs
