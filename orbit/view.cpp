/*
 * Turns angles in degrees into cosines and sines and hands them to the header's inline transforms,
 * so that both forms share one arithmetic.
 */
#include "view.h"

#include <cmath>

namespace orbit {

namespace {

// pi to eleven decimals, as the picture has always been drawn with.
constexpr double pi = 3.14159265358;

} // namespace

Turn turnOf(double degrees)
{
    // The quotient comes first: another order could round differently and change the last bits.
    const double r = (pi / 180) * degrees;
    return {std::cos(r), std::sin(r)};
}

void rotateaboutx(double rho, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    rotateaboutx(turnOf(rho), x, y, z, xprime, yprime, zprime);
}

void rotateabouty(double theta, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    rotateabouty(turnOf(theta), x, y, z, xprime, yprime, zprime);
}

void rotateaboutz(double phi, double x, double y, double z, double& xprime, double& yprime, double& zprime)
{
    rotateaboutz(turnOf(phi), x, y, z, xprime, yprime, zprime);
}

TwipsPoint projectPoint(Point3 state, const ViewFields& view)
{
    // Turns all three angles afresh at each call.
    return projectPoint(state, view, turnsOf(view));
}

} // namespace orbit
