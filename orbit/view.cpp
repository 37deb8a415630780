#include "view.h"

#include <cmath>

namespace orbit {

namespace {

// pi to eleven decimals, as the picture has always been drawn with.
constexpr double pi = 3.14159265358;

} // namespace

turn turnof(double degrees)
{
    const double r = (pi / 180) * degrees;
    return {std::cos(r), std::sin(r)};
}

void rotateaboutx(double rho, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    rotateaboutx(turnof(rho), x, y, z, xprime, yprime, zprime);
}

void rotateabouty(double theta, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    rotateabouty(turnof(theta), x, y, z, xprime, yprime, zprime);
}

void rotateaboutz(double phi, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    rotateaboutz(turnof(phi), x, y, z, xprime, yprime, zprime);
}

twipspoint projectpoint(point3 state, const viewfields& view)
{
    return projectpoint(state, view, turnsof(view));
}

} // namespace orbit
