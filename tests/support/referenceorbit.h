#pragma once

// The orbit written out once more, straight from its formulas and apart
// from the program's own code, to judge the pictures that --render makes.

#include "testgeometry.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace reference {

inline double squash(double u)
{
    return (std::exp(10 * u) - 1) / (std::exp(10 * u) + 1);
}

struct view {
    double theta = 0, phi = 0, rho = 0;
};

// The first `steps` steps of the orbit from the origin, each state (x, y,
// z) and its point (sx, sy) in twips handed to visit(x, y, z, sx, sy).
template <class visitor>
void walk(long steps, view angles, visitor&& visit)
{
    const double pi = 3.14159265358;
    const auto turn = [&](double degrees, double& c, double& s) {
        const double r = (pi / 180) * degrees;
        c = std::cos(r);
        s = std::sin(r);
    };
    double cr, sr, cp, sp, ct, st;
    turn(angles.rho, cr, sr);
    turn(angles.phi, cp, sp);
    turn(angles.theta, ct, st);

    double x = 0, y = 0, z = 0;
    for (long step = 0; step < steps; ++step) {
        const double a = squash(y * 0.5 + x);
        const double g = squash(x) * 0.85;
        const double nx = (x - g) * 0.9990005497 + y * 0.0009994501 + (z + 0.1) * 4.238e-07 + g;
        const double ny = (x - g) * 9.95856e-05 + y * 0.9998996954 + a * -0.000847844 * (z + 0.1);
        const double nz = a * 0.0008475049 * (x - g) + a * 0.0008482678 * y + (z + 0.1) * 0.9997318963 + -0.1;
        x = nx, y = ny, z = nz;
        // About x (which exchanges y and z at 0), then z, then y.
        const double y1 = sr * y + cr * z, z1 = cr * y - sr * z;
        const double x2 = cp * x + sp * y1, y2 = cp * y1 - sp * x;
        const double x3 = ct * x2 + st * z1;
        visit(x, y, z, float(x3 * 8000 + 12000), float(7500 - y2 * 8000));
    }
}

// Where twips (0, 0) lie on a picture at `scale` of the window's frame.
inline std::pair<int, int> frameorigin(double scale)
{
    return {0, int(std::floor(geometry::renderoffset * scale))};
}

// How often each pixel (x, y) of a picture at `scale` is visited by the
// first `steps` points of the orbit from the origin, but for the first
// `skip`, with twips (0, 0) on pixel `origin`.
inline std::map<std::pair<int, int>, long> visits(long steps, view angles, double scale, long skip,
                                                   std::pair<int, int> origin)
{
    std::map<std::pair<int, int>, long> seen;
    long step = 0;
    walk(steps, angles, [&](double, double, double, float sx, float sy) {
        if (++step <= skip)
            return;
        const int px = int(std::floor(double(sx) * scale / 15)) + origin.first;
        const int py = int(std::floor(double(sy) * scale / 15)) + origin.second;
        ++seen[{px, py}];
    });
    return seen;
}

inline std::map<std::pair<int, int>, long> visits(long steps, view angles, double scale)
{
    return visits(steps, angles, scale, 0, frameorigin(scale));
}

} // namespace reference
