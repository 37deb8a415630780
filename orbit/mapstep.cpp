#include "mapstep.h"

#include <cmath>

namespace orbit {

weighttable butterflyweights()
{
    weighttable weight;
    weight(1, 1) = 0.9990005497;
    weight(1, 2) = 0.0009994501;
    weight(1, 3) = 4.238e-07;
    weight(2, 1) = 9.95856e-05;
    weight(2, 2) = 0.9998996954;
    weight(2, 3) = -0.000847844;
    weight(3, 1) = 0.0008475049;
    weight(3, 2) = 0.0008482678;
    weight(3, 3) = 0.9997318963;
    return weight;
}

// Written out with exp rather than std::tanh: the orbit's bits depend on it.
double f(double u)
{
    return (std::exp(10 * u) - 1) / (std::exp(10 * u) + 1);
}

// Every sum left to right, every product's factors left to right, as in
//   x' = (x - g) w11 + y w12 + (z - zshift) w13 + g
//   y' = (x - g) w21 + y w22 + a w23 (z - zshift)
//   z' = a w31 (x - g) + a w32 y + (z - zshift) w33 + zshift
// with a = f(0.5 y + x) taken first and g = 0.85 f(x).
point3 mapstep(point3 state, const weighttable& weight, double zshift)
{
    const double x = state.x;
    const double y = state.y;
    const double z = state.z;

    const double a = f(y * 0.5 + x);
    const double g = f(x) * 0.85;
    const double xg = x - g;
    const double zz = z - zshift;

    point3 next;
    next.x = xg * weight(1, 1) + y * weight(1, 2) + zz * weight(1, 3) + g;
    next.y = xg * weight(2, 1) + y * weight(2, 2) + a * weight(2, 3) * zz;
    next.z = a * weight(3, 1) * xg + a * weight(3, 2) * y + zz * weight(3, 3) + zshift;
    return next;
}

} // namespace orbit
