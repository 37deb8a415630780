#include "view.h"

#include <cmath>

namespace orbit {

namespace {

// pi to eleven decimals, as the picture has always been drawn with.
constexpr double pi = 3.14159265358;

struct turn {
    double c; // cosine
    double s; // sine
};

// The angle in degrees, as radians (the quotient first), then its cosine
// and sine.
turn turnof(double degrees)
{
    const double r = (pi / 180) * degrees;
    return {std::cos(r), std::sin(r)};
}

} // namespace

// Not a rotation: at 0 degrees it exchanges y and z, and the picture relies
// on that exchange to show z upwards.
void rotateaboutx(double rho, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = turnof(rho);
    const double ynew = s * y + c * z;
    const double znew = c * y - s * z;
    xprime = x;
    yprime = ynew;
    zprime = znew;
}

void rotateabouty(double theta, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = turnof(theta);
    const double xnew = c * x + s * z;
    const double znew = c * z - s * x;
    xprime = xnew;
    yprime = y;
    zprime = znew;
}

void rotateaboutz(double phi, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    const auto [c, s] = turnof(phi);
    const double xnew = c * x + s * y;
    const double ynew = c * y - s * x;
    xprime = xnew;
    yprime = ynew;
    zprime = z;
}

screenpoint projectpoint(point3 state, const viewfields& view)
{
    double x1, y1, z1;
    rotateaboutx(view.rho, state.x, state.y, state.z, x1, y1, z1);
    double x2, y2, z2;
    rotateaboutz(view.phi, x1, y1, z1, x2, y2, z2);
    double x3, y3, z3;
    rotateabouty(view.theta, x2, y2, z2, x3, y3, z3);

    const double sx = x3 * view.xscale + view.xoff;
    const double sy = view.yoff - y3 * view.yscale;
    return {static_cast<float>(sx), static_cast<float>(sy)};
}

} // namespace orbit
