#pragma once

#include "point3.h"

namespace orbit {

// The view transforms. Each takes an angle in degrees and delivers three
// coordinates through xprime, yprime and zprime.
void rotateaboutx(double rho, double x, double y, double z, double& xprime, double& yprime, double& zprime);
void rotateabouty(double theta, double x, double y, double z, double& xprime, double& yprime, double& zprime);
void rotateaboutz(double phi, double x, double y, double z, double& xprime, double& yprime, double& zprime);

// The view angles in degrees, and the scale (twips per unit) and offset (the
// twips position of the map's origin) of the projection.
struct viewfields {
    double xoff = 0;
    double yoff = 0;
    double xscale = 0;
    double yscale = 0;
    double theta = 0;
    double phi = 0;
    double rho = 0;
};

// A drawing position in twips, as the drawing surface takes it.
struct screenpoint {
    float x = 0;
    float y = 0;

    friend bool operator==(const screenpoint&, const screenpoint&) = default;
};

// rotateaboutx, then rotateaboutz, then rotateabouty; then scale and offset
// into twips, narrowed to float. The surface's y grows downwards.
screenpoint projectpoint(point3 state, const viewfields& view);

} // namespace orbit
