#pragma once

// A scan's values as a palette picture: an orbit diagram's counts shaded
// by density, a Lyapunov map's exponents through a diverging map.

#include "imagefile/palettecolours.h"
#include "shading/densitystyle.h"

#include "picture/geometry.h"
#include "picture/rgb.h"

#include <cstdint>
#include <vector>

namespace app {

// A picture of at most 256 colours, a byte a pixel, rows from the top.
struct ScanPicture {
    picture::Size size;
    imagefile::ColourList colours;
    std::vector<std::uint8_t> indices;
};

ScanPicture diagramPicture(const std::vector<std::uint32_t>& counts, int width, int height,
                           const shading::DensityStyle& style, picture::Rgb background);

// The colour of an orbit that diverged or met a fault, which no exponent
// takes, and its name in the legend.
inline constexpr std::uint32_t divergedColour = 0xff30c030u;
inline constexpr const char* divergedName = "diverged";

// Negative exponents (the orbit settles) in ice, brighter the more
// negative; positive ones (chaos) in fire, brighter the larger; both dark
// around 0, where the orbit is quasi-periodic. With `legend`, a colour
// bar below, its ends and 0 marked, and the diverged colour named.
ScanPicture lyapunovPicture(const std::vector<double>& exponents, int width, int height, bool legend,
                            picture::Rgb background);

} // namespace app
