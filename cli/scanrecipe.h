#pragma once

// A scan's picture keeps its recipe as a render's does (render/recipe.h):
// the options that make it again, never the file it is written to, so
// that --recipe PICTURE with a --render of its own gives the same bytes.

#include <string>

namespace cli {

struct ScanLine;

// The options that say what the scan walks: the scan itself, its size,
// steps and skip, what it plots, and last, where its map is not the
// window's, one --set of every parameter that differs. An --export of
// pieces of a Lyapunov map keeps these, the whole map's, in each piece.
std::string scanWalkOptions(const ScanLine& line);

// The options that say only how the values are drawn: the background and
// the legend, those of the line that writes the picture.
std::string scanPictureOptions(const ScanLine& line);

// The recipe of a picture made of walked values and drawn by `line`:
// `walk` (as scanWalkOptions gives it) after the recipe's form, then the
// picture's own options.
std::string scanRecipe(const std::string& walk, const ScanLine& line);

} // namespace cli
