#pragma once

#include <cmath>

namespace bench {

// The least work a step must do, written plainly. A window's run: the
// pacing delay's three exponentials, the map with its four, and the
// projection through the three view transforms, whose angles (all 0, read
// as a run reads its fields) are turned into cosines and sines once. A
// render: no pacing, and the map with one exponential for each f. Nothing
// is drawn, pumped or checked: each point's twips go to take(x, y).
inline double f(double u)
{
    return (std::exp(10 * u) - 1) / (std::exp(10 * u) + 1);
}

inline double fWithOneExp(double u)
{
    const double e = std::exp(10 * u);
    return (e - 1) / (e + 1);
}

template <bool pacing, class taker>
void plainorbit(long steps, taker&& take)
{
    constexpr auto squash = pacing ? f : fWithOneExp;
    volatile double angle = 0;
    const double r = (3.14159265358 / 180) * angle;
    const double c = std::cos(r);
    const double s = std::sin(r);
    volatile double offsetx = 12000, offsety = 7500, scale = 8000;
    const double xoff = offsetx, yoff = offsety, xscale = scale, yscale = scale;
    const double w11 = 0.9990005497, w12 = 0.0009994501, w13 = 4.238e-07;
    const double w21 = 9.95856e-05, w22 = 0.9998996954, w23 = -0.000847844;
    const double w31 = 0.0008475049, w32 = 0.0008482678, w33 = 0.9997318963;
    const double zshift = -0.1;
    volatile double exponent = 1;
    volatile double discarded = 0;

    double x = 0, y = 0, z = 0;
    for (long step = 1; step <= steps; ++step) {
        if constexpr (pacing)
            for (int ipace = 1; ipace <= 3; ++ipace)
                discarded = std::exp(exponent);
        const double a = squash(y * 0.5 + x);
        const double g = squash(x) * 0.85;
        const double nx = (x - g) * w11 + y * w12 + (z - zshift) * w13 + g;
        const double ny = (x - g) * w21 + y * w22 + a * w23 * (z - zshift);
        const double nz = a * w31 * (x - g) + a * w32 * y + (z - zshift) * w33 + zshift;
        x = nx;
        y = ny;
        z = nz;
        // rotateaboutx, rotateaboutz, rotateabouty; z3 is never drawn.
        const double x1 = x, y1 = s * y + c * z, z1 = c * y - s * z;
        const double x2 = c * x1 + s * y1, y2 = c * y1 - s * x1, z2 = z1;
        const double x3 = c * x2 + s * z2, y3 = y2;
        take(static_cast<float>(x3 * xscale + xoff), static_cast<float>(yoff - y3 * yscale));
    }
    (void)discarded;
}

} // namespace bench
