#pragma once

#include "mapparameters.h"
#include "point3.h"
#include "weighttable.h"

#include <cmath>

namespace orbit {

// The squashing nonlinearity: tanh(5u), in its exponential form, or with
// another steepness tanh(steepness u / 2). Written out with exp rather than
// std::tanh: the orbit's bits depend on it. As the formula stands,
// e^(10u) is evaluated twice; the window's run does so.
inline double f(double u, double steepness = 10)
{
    return (std::exp(steepness * u) - 1) / (std::exp(steepness * u) + 1);
}

// f with e^(10u) evaluated once and used in both places: the exponential of
// one argument is one number, so the value is f's to the bit, for half the
// exponentials. (The compiler may not merge the two calls of f itself: exp
// may set errno.) A walk of the orbit, which nobody watches, squashes so.
inline double fWithOneExp(double u, double steepness = 10)
{
    const double e = std::exp(steepness * u);
    return (e - 1) / (e + 1);
}

// How a step squashes: f, or fWithOneExp.
using Squashing = double (*)(double, double);

// One application of the map to `state`. Pure: no state of its own. Every
// sum left to right, every product's factors left to right, as in
//   x' = (x - g) w11 + y w12 + (z - zshift) w13 + g
//   y' = (x - g) w21 + y w22 + a w23 (z - zshift)
//   z' = a w31 (x - g) + a w32 y + (z - zshift) w33 + zshift
// with a = f(0.5 y + x) taken first and g = 0.85 f(x), f evaluated by
// `squash`; in another member of the family 0.5 is the mix, 0.85 the gain
// and f's 10 the steepness. A constant read from `scalars` is the same
// operand as the literal it stands for, so the window's map is the same
// bits either way.
//
// Inline: a step is a chain of dependent operations, and a call in the
// middle of it, passing the state through memory, lengthens the chain.
template <Squashing squash = f>
inline Point3 mapstep(Point3 state, const WeightTable& weight, const MapScalars& scalars)
{
    const double x = state.x;
    const double y = state.y;
    const double z = state.z;
    const double zshift = scalars.zshift;

    const double a = squash(y * scalars.mix + x, scalars.steepness);
    const double g = squash(x, scalars.steepness) * scalars.gain;
    const double xg = x - g;
    const double zz = z - zshift;

    Point3 next;
    next.x = xg * weight(1, 1) + y * weight(1, 2) + zz * weight(1, 3) + g;
    next.y = xg * weight(2, 1) + y * weight(2, 2) + a * weight(2, 3) * zz;
    next.z = a * weight(3, 1) * xg + a * weight(3, 2) * y + zz * weight(3, 3) + zshift;
    return next;
}

// The window's map but for its zshift.
template <Squashing squash = f>
inline Point3 mapstep(Point3 state, const WeightTable& weight, double zshift)
{
    return mapstep<squash>(state, weight, MapScalars{.zshift = zshift});
}

} // namespace orbit
