#pragma once

#include "colourmaps.h"

namespace shading {

// How a pixel's count of visits becomes its shade t, from 0 to 1, before
// the colour map: by the logarithm of the count against the largest's, by
// the count itself, by its square root, or by its rank among the visited
// pixels (histogram equalisation: each shade about as many pixels).
enum class Shading { Log, Linear, Sqrt, EqHist };

// What a density picture's colour tells of each pixel: how often the orbit
// visits it, or the mean depth of its visits (the coordinate that the
// projection drops), or their mean step.
enum class Colouring { Visits, Depth, Time };

struct DensityStyle {
    const ColourMap* colours = &colourMaps().front();
    Shading shade = Shading::Log;
    // The shade t becomes t^(1 / gamma): above 1 it brightens the pixels
    // of few visits, below 1 it darkens them.
    double gamma = 1;
    Colouring by = Colouring::Visits;
};

} // namespace shading
