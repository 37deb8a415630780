#pragma once

#include "mapparameters.h"
#include "point3.h"
#include "weighttable.h"

#include <array>
#include <cmath>

namespace orbit {

// The derivative of the map at a state: row i holds the partial derivatives
// of the i-th new variable (x', y', z'), column j those by the j-th old one
// (x, y, z).
struct Jacobian3 {
    std::array<std::array<double, 3>, 3> d{};

    double operator()(int row, int column) const { return d[row][column]; }
};

// f(u) and its derivative, from one e^(10u): with e = e^(10u),
//   f(u) = (e - 1) / (e + 1),   f'(u) = 20 e / (e + 1)^2,
// and with another steepness s, e = e^(s u) and f'(u) = 2 s e / (e + 1)^2.
// The value is fWithOneExp's to the bit. The slope is divided by e + 1
// twice rather than by its square, which would overflow first. 2 s is
// exact, and for s = 10 the same 20.
struct SquashedWithSlope {
    double value;
    double slope;
};

inline SquashedWithSlope squashWithSlope(double u, double steepness = 10)
{
    const double e = std::exp(steepness * u);
    return {(e - 1) / (e + 1), 2 * steepness * e / (e + 1) / (e + 1)};
}

struct StepWithJacobian {
    Point3 next;
    Jacobian3 derivative; // at the state the step starts from
};

// mapstep<fWithOneExp> (mapstep.h), to the bit, together with its
// Jacobian at `state`, each exponential taken once for both. With
// u = 0.5 y + x, a = f(u), g = 0.85 f(x), xg = x - g, zz = z - zshift
// (0.5 the mix, 0.85 the gain):
//   da/dx = f'(u), da/dy = 0.5 f'(u), dg/dx = 0.85 f'(x), dxg/dx = 1 - dg/dx
//   x' = xg w11 + y w12 + zz w13 + g
//     dx'/dx = dxg/dx w11 + dg/dx,  dx'/dy = w12,  dx'/dz = w13
//   y' = xg w21 + y w22 + a w23 zz
//     dy'/dx = dxg/dx w21 + da/dx w23 zz,  dy'/dy = w22 + da/dy w23 zz,
//     dy'/dz = a w23
//   z' = a w31 xg + a w32 y + zz w33 + zshift
//     dz'/dx = da/dx w31 xg + a w31 dxg/dx + da/dx w32 y,
//     dz'/dy = da/dy w31 xg + da/dy w32 y + a w32,  dz'/dz = w33
inline StepWithJacobian mapstepAndJacobian(Point3 state, const WeightTable& weight, const MapScalars& scalars)
{
    const double x = state.x;
    const double y = state.y;
    const double z = state.z;
    const double zshift = scalars.zshift;

    const SquashedWithSlope fa = squashWithSlope(y * scalars.mix + x, scalars.steepness);
    const SquashedWithSlope fx = squashWithSlope(x, scalars.steepness);
    const double a = fa.value;
    const double g = fx.value * scalars.gain;
    const double xg = x - g;
    const double zz = z - zshift;

    StepWithJacobian out;
    out.next.x = xg * weight(1, 1) + y * weight(1, 2) + zz * weight(1, 3) + g;
    out.next.y = xg * weight(2, 1) + y * weight(2, 2) + a * weight(2, 3) * zz;
    out.next.z = a * weight(3, 1) * xg + a * weight(3, 2) * y + zz * weight(3, 3) + zshift;

    const double ax = fa.slope;
    const double ay = scalars.mix * fa.slope;
    const double gx = scalars.gain * fx.slope;
    const double xgx = 1 - gx;
    auto& d = out.derivative.d;
    d[0] = {xgx * weight(1, 1) + gx, weight(1, 2), weight(1, 3)};
    d[1] = {xgx * weight(2, 1) + ax * weight(2, 3) * zz, weight(2, 2) + ay * weight(2, 3) * zz, a * weight(2, 3)};
    d[2] = {ax * weight(3, 1) * xg + a * weight(3, 1) * xgx + ax * weight(3, 2) * y,
            ay * weight(3, 1) * xg + ay * weight(3, 2) * y + a * weight(3, 2), weight(3, 3)};
    return out;
}

// The window's map but for its zshift.
inline StepWithJacobian mapstepAndJacobian(Point3 state, const WeightTable& weight, double zshift)
{
    return mapstepAndJacobian(state, weight, MapScalars{.zshift = zshift});
}

} // namespace orbit
