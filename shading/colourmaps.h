#pragma once

#include "picture/rgb.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shading {

// A colour map of a density picture: where a pixel's shade lies, t from 0
// (the fewest visits) to 1 (the most), to its colour. The program's own
// maps are never black at 0, so that a pixel visited once is seen on the
// black background; a palette's colours are what its file says.
struct ColourMap {
    std::string_view name;
    // A map of the program's own: its colour at t, at 8 and 16 bits.
    picture::Rgb (*eightAt)(double t) = nullptr;
    picture::Rgba64 (*sixteenAt)(double t) = nullptr;
    // A reversed map: the map it runs from 1 to 0.
    const ColourMap* reverses = nullptr;
    // A palette's map: its colours, run through evenly, first to last.
    std::span<const picture::Rgb> entries;

    picture::Rgb colourAt(double t) const;
    // The same colour at 16 bits a channel, before it is rounded to 8.
    picture::Rgba64 fineColourAt(double t) const;
};

// Every map, the default (ember: the orbit's red through orange and yellow
// towards white) first.
std::span<const ColourMap> colourMaps();

// The map of that name, or of that name with _r after it, the same map
// reversed; or null.
const ColourMap* colourMapNamed(std::string_view name);

// The map through `colours` (at least two), evenly from the first at 0 to
// the last at 1, each channel between two of them, named by the colours
// themselves, #rrggbb,#rrggbb,..., as a recipe keeps it. The same colours
// give the same map, which lasts as long as the program.
const ColourMap* paletteMap(const std::vector<picture::Rgb>& colours);

// The name of a palette's map, for those colours.
std::string paletteName(const std::vector<picture::Rgb>& colours);

} // namespace shading
