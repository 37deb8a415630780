#pragma once

#include "picture/rgb.h"

#include <span>
#include <string_view>

namespace shading {

// A colour map of a density picture: where a pixel's shade lies, t from 0
// (the fewest visits) to 1 (the most), to its colour. Never black at 0, so
// that a pixel visited once is seen on the black background.
struct ColourMap {
    std::string_view name;
    picture::Rgb (*colourAt)(double t);
    // The same colour at 16 bits a channel, before it is rounded to 8.
    picture::Rgba64 (*fineColourAt)(double t);
};

// Every map, the default (ember: the orbit's red through orange and yellow
// towards white) first.
std::span<const ColourMap> colourMaps();

// The map of that name, or null.
const ColourMap* colourMapNamed(std::string_view name);

} // namespace shading
