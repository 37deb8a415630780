#pragma once

#include "point3.h"

#include <bit>
#include <cstdint>

namespace orbit {

// An angle is in degrees; its turn is its cosine and sine.
struct Turn {
    double c = 1;
    double s = 0;
};

// The angle in degrees, as radians (the quotient first), then its cosine
// and sine.
Turn turnOf(double degrees);

// The view transforms. Each takes an angle, or its turn, and
// delivers three coordinates through xprime, yprime and zprime.
void rotateaboutx(double rho, double x, double y, double z, double& xprime, double& yprime, double& zprime);
void rotateabouty(double theta, double x, double y, double z, double& xprime, double& yprime, double& zprime);
void rotateaboutz(double phi, double x, double y, double z, double& xprime, double& yprime, double& zprime);

// Not a rotation: at 0 degrees it exchanges y and z, and the picture relies
// on that exchange to show z upwards.
inline void rotateaboutx(Turn rho, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = rho;
    const double yNew = s * y + c * z;
    const double zNew = c * y - s * z;
    xprime = x;
    yprime = yNew;
    zprime = zNew;
}

inline void rotateabouty(Turn theta, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = theta;
    const double xNew = c * x + s * z;
    const double zNew = c * z - s * x;
    xprime = xNew;
    yprime = y;
    zprime = zNew;
}

inline void rotateaboutz(Turn phi, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = phi;
    const double xNew = c * x + s * y;
    const double yNew = c * y - s * x;
    xprime = xNew;
    yprime = yNew;
    zprime = z;
}

// The view angles in degrees, and the scale (twips per unit) and offset (the
// twips position of the map's origin) of the projection.
struct ViewFields {
    double xoff = 0;
    double yoff = 0;
    double xscale = 0;
    double yscale = 0;
    double theta = 0;
    double phi = 0;
    double rho = 0;
};

// A drawing position in twips, as the drawing surface takes it.
struct TwipsPoint {
    float x = 0;
    float y = 0;

    friend bool operator==(const TwipsPoint&, const TwipsPoint&) = default;
};

// The turns of a view's three angles.
struct ViewTurns {
    Turn rho;
    Turn phi;
    Turn theta;
};

inline ViewTurns turnsOf(const ViewFields& view)
{
    return {turnOf(view.rho), turnOf(view.phi), turnOf(view.theta)};
}

// The state as the view sees it: rotateaboutx, then rotateaboutz, then
// rotateabouty, by the turns of the view's angles.
inline Point3 viewed(Point3 state, const ViewTurns& turns)
{
    double x1, y1, z1;
    rotateaboutx(turns.rho, state.x, state.y, state.z, x1, y1, z1);
    double x2, y2, z2;
    rotateaboutz(turns.phi, x1, y1, z1, x2, y2, z2);
    Point3 seen;
    rotateabouty(turns.theta, x2, y2, z2, seen.x, seen.y, seen.z);
    return seen;
}

// rotateaboutx, then rotateaboutz, then rotateabouty; then scale and offset
// into twips, narrowed to float. The surface's y grows downwards.
TwipsPoint projectPoint(Point3 state, const ViewFields& view);
// The same, with the angles of `view` already turned. Inline, so that a
// run compiles it into its step.
inline TwipsPoint projectPoint(Point3 state, const ViewFields& view, const ViewTurns& turns)
{
    const Point3 seen = viewed(state, turns);
    const double sx = seen.x * view.xscale + view.xoff;
    const double sy = view.yoff - seen.y * view.yscale;
    return {static_cast<float>(sx), static_cast<float>(sy)};
}

// The coordinate that the projection drops: the state's z after the three
// view transforms, towards the viewer or away.
inline double depthOf(Point3 state, const ViewTurns& turns)
{
    return viewed(state, turns).z;
}

// The turn of one angle, taken again only when the angle has changed: the
// angles stay put for millions of steps, but anything that runs inside the
// pump may set them. Compared by their bits, so that -0 and +0, or two NaNs,
// are never mistaken for each other.
class CachedTurn {
public:
    explicit CachedTurn(double degrees) : m_bits(std::bit_cast<std::uint64_t>(degrees)), m_value(turnOf(degrees)) {}

    Turn of(double degrees)
    {
        const auto now = std::bit_cast<std::uint64_t>(degrees);
        if (now != m_bits) [[unlikely]] {
            m_bits = now;
            m_value = turnOf(degrees);
        }
        return m_value;
    }

private:
    std::uint64_t m_bits;
    Turn m_value;
};

// The turns of a view's three angles, each kept until its angle changes:
// for a run whose view may change at any step.
struct CachedViewTurns {
    explicit CachedViewTurns(const ViewFields& view) : rho(view.rho), phi(view.phi), theta(view.theta) {}

    ViewTurns of(const ViewFields& view) { return {rho.of(view.rho), phi.of(view.phi), theta.of(view.theta)}; }

    CachedTurn rho;
    CachedTurn phi;
    CachedTurn theta;
};

} // namespace orbit
