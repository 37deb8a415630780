#pragma once

#include "point3.h"

#include <bit>
#include <cstdint>

namespace orbit {

// An angle is in degrees; its turn is its cosine and sine.
struct turn {
    double c = 1;
    double s = 0;
};

// The angle in degrees, as radians (the quotient first), then its cosine
// and sine.
turn turnof(double degrees);

// The view transforms. Each takes an angle, or its turn, and
// delivers three coordinates through xprime, yprime and zprime.
void rotateaboutx(double rho, double x, double y, double z, double& xprime, double& yprime, double& zprime);
void rotateabouty(double theta, double x, double y, double z, double& xprime, double& yprime, double& zprime);
void rotateaboutz(double phi, double x, double y, double z, double& xprime, double& yprime, double& zprime);

// Not a rotation: at 0 degrees it exchanges y and z, and the picture relies
// on that exchange to show z upwards.
inline void rotateaboutx(turn rho, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = rho;
    const double ynew = s * y + c * z;
    const double znew = c * y - s * z;
    xprime = x;
    yprime = ynew;
    zprime = znew;
}

inline void rotateabouty(turn theta, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = theta;
    const double xnew = c * x + s * z;
    const double znew = c * z - s * x;
    xprime = xnew;
    yprime = y;
    zprime = znew;
}

inline void rotateaboutz(turn phi, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = phi;
    const double xnew = c * x + s * y;
    const double ynew = c * y - s * x;
    xprime = xnew;
    yprime = ynew;
    zprime = z;
}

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
struct twipspoint {
    float x = 0;
    float y = 0;

    friend bool operator==(const twipspoint&, const twipspoint&) = default;
};

// The turns of a view's three angles.
struct viewturns {
    turn rho;
    turn phi;
    turn theta;
};

inline viewturns turnsof(const viewfields& view)
{
    return {turnof(view.rho), turnof(view.phi), turnof(view.theta)};
}

// The state as the view sees it: rotateaboutx, then rotateaboutz, then
// rotateabouty, by the turns of the view's angles.
inline point3 viewed(point3 state, const viewturns& turns)
{
    double x1, y1, z1;
    rotateaboutx(turns.rho, state.x, state.y, state.z, x1, y1, z1);
    double x2, y2, z2;
    rotateaboutz(turns.phi, x1, y1, z1, x2, y2, z2);
    point3 seen;
    rotateabouty(turns.theta, x2, y2, z2, seen.x, seen.y, seen.z);
    return seen;
}

// rotateaboutx, then rotateaboutz, then rotateabouty; then scale and offset
// into twips, narrowed to float. The surface's y grows downwards.
twipspoint projectpoint(point3 state, const viewfields& view);
// The same, with the angles of `view` already turned. Inline, so that a
// run compiles it into its step.
inline twipspoint projectpoint(point3 state, const viewfields& view, const viewturns& turns)
{
    const point3 seen = viewed(state, turns);
    const double sx = seen.x * view.xscale + view.xoff;
    const double sy = view.yoff - seen.y * view.yscale;
    return {static_cast<float>(sx), static_cast<float>(sy)};
}

// The coordinate that the projection drops: the state's z after the three
// view transforms, towards the viewer or away.
inline double depthof(point3 state, const viewturns& turns)
{
    return viewed(state, turns).z;
}

// The turn of one angle, taken again only when the angle has changed: the
// angles stay put for millions of steps, but anything that runs inside the
// pump may set them. Compared by their bits, so that -0 and +0, or two NaNs,
// are never mistaken for each other.
class cachedturn {
public:
    explicit cachedturn(double degrees) : bits(std::bit_cast<std::uint64_t>(degrees)), value(turnof(degrees)) {}

    turn of(double degrees)
    {
        const auto now = std::bit_cast<std::uint64_t>(degrees);
        if (now != bits) [[unlikely]] {
            bits = now;
            value = turnof(degrees);
        }
        return value;
    }

private:
    std::uint64_t bits;
    turn value;
};

// The turns of a view's three angles, each kept until its angle changes:
// for a run whose view may change at any step.
struct cachedviewturns {
    explicit cachedviewturns(const viewfields& view) : rho(view.rho), phi(view.phi), theta(view.theta) {}

    viewturns of(const viewfields& view) { return {rho.of(view.rho), phi.of(view.phi), theta.of(view.theta)}; }

    cachedturn rho;
    cachedturn phi;
    cachedturn theta;
};

} // namespace orbit
