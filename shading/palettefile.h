#pragma once

#include "picture/rgb.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace shading {

// A palette file's colours, for --colours FILE. Three kinds, told apart by
// the first line:
//   GIMP's .gpl  "GIMP Palette", then a line "R G B" (whole numbers 0 to
//                255, a name may follow) for each colour; "Name:" and
//                "Columns:" lines, lines beginning with # and blank lines
//                are passed over
//   otherwise    a colour a line, "r,g,b" of whole numbers 0 to 255 or
//                "#rrggbb"; blank lines are passed over
// A line may end in CR LF.
inline constexpr std::size_t mostPaletteBytes = 1 << 20;
inline constexpr std::size_t fewestPaletteColours = 2;
inline constexpr std::size_t mostPaletteColours = 256;

struct PaletteRead {
    std::vector<picture::Rgb> colours;
    int badLine = 0;  // the line that is refused, from 1; 0 where the file as a whole is
    std::string why;  // empty where the palette is good
};

PaletteRead readPalette(std::string_view bytes);

} // namespace shading
