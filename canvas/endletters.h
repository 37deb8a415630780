#pragma once

// "end" in the program's own font at 12 pixels to the em, as
// glyphs::rasterise("end", 12) makes it, carried as its pixels: a picture
// of the usual scale draws it without starting FreeType, and a program
// outside this one (bench/plainrender.cpp) draws the same pixels. Made by
// printing that mask row by row, '#' for an inked pixel; a test of the
// canvas holds it to what the rasteriser makes.
// Plain C++ data: nothing to link.

namespace canvas {

inline constexpr double endLettersPixelsPerEm = 12;
// The mask's top-left pixel, right of and below the text's place.
inline constexpr int endLettersLeft = 1;
inline constexpr int endLettersTop = 1;
inline constexpr int endLettersWidth = 22;
inline constexpr int endLettersHeight = 10;
inline constexpr const char* endLettersRows[endLettersHeight] = {
    ".....................#",
    ".....................#",
    ".....................#",
    ".####...#.###....#####",
    "##..##..##...#..##..##",
    "#....#..#....#..#....#",
    "######..#....#..#....#",
    "#.......#....#..#....#",
    "##...#..#....#..##..##",
    ".####...#....#...#####",
};

} // namespace canvas
