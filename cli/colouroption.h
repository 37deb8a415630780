#pragma once

#include "datafile/pointcloud.h"
#include "shading/colourmaps.h"

#include <optional>

#include <string>
#include <string_view>

namespace cli {

// What --colours names. A value with a slash or a dot in it is a palette
// file (shading/palettefile.h), so that a map's name is never read as a
// file: ./magma is the file. #rrggbb,#rrggbb,... are a palette's colours
// as a recipe keeps them. Anything else is the name of a map, or of a map
// with _r after it, the map reversed.
struct ColoursRead {
    const shading::ColourMap* map = nullptr;
    std::string refusal; // one line, where the value is refused
};

// `mapNames`: the maps' names as the refusal lists them.
ColoursRead coloursAsked(const std::string& text, std::string_view mapNames);

bool namesPaletteFile(std::string_view text);

// The map of a density picture without --colours on a background of
// those channels: on a light one (more than half white, and opaque),
// viridis_r, whose lightest shade stands out from the background more than
// any other map's and whose most visited pixels are the darkest; on any
// other, null, for the default.
const shading::ColourMap* mapForBackground(int red, int green, int blue, int alpha);

// --colour-by and --colours of --export, their values where given, into
// `colours`: a .ply's points coloured by their depth or step in the map
// (ember unless --colours says). The refusal, where they are refused;
// empty where not.
std::string exportColoursAsked(const std::optional<std::string>& by, const std::optional<std::string>& map,
                               bool toPly, std::string_view mapNames, datafile::PointColours& colours);

} // namespace cli
