#pragma once

#include <QPoint>

#include <bit>
#include <cmath>
#include <cstdint>

namespace canvas {

// Where twips fall on the pixels of a picture: twips (x, y) lie on pixel
// (floor(x K / 15), floor(y K / 15)) from `origin`, K pixels for every 15
// twips. K is 1 at 96 dots per inch, the device pixel ratio on a denser
// screen, and the magnification of a larger picture.
class pixelgrid {
public:
    static constexpr int twipsperpixel = 15;

    explicit pixelgrid(QPoint originPixel = {}, double scale = 1)
        : origin(originPixel), factor(scale), unitscale(scale == 1)
    {
    }

    QPoint pixelat(float x, float y) const { return {topixel(x, origin.x()), topixel(y, origin.y())}; }
    int pixelx(float x) const { return topixel(x, origin.x()); }
    int pixely(float y) const { return topixel(y, origin.y()); }
    // K, the pixels for every 15 twips.
    double scale() const { return factor; }

private:
    // Past this many pixels a point is off any picture; below it the
    // arithmetic stays in int.
    static constexpr int farpixel = 1 << 20;
    static constexpr double fartwips = double(twipsperpixel) * farpixel;

    // floor(t / 15) of t = twips K, in integers: floor(floor(t) / 15) is the
    // same number. Shifted by 2^20 pixels the quotient is never negative,
    // and an unsigned division by a constant is a multiplication. At K = 1,
    // floor(t) is taken on the float itself: fewer conversions, and exact.
    int topixel(float twips, int originpixel) const
    {
        int whole;
        if (unitscale) {
            // Not negative, not far, not NaN: the float's bits, read as an
            // unsigned number, are below those of the limit. Then int()
            // is floor() already, and no shift is needed.
            if (std::bit_cast<std::uint32_t>(twips) < std::bit_cast<std::uint32_t>(float(fartwips))) [[likely]]
                return int(unsigned(int(twips)) / unsigned(twipsperpixel)) + originpixel;
            if (!(std::abs(twips) < float(fartwips))) [[unlikely]] // also NaN
                return twips > 0 ? farpixel : -farpixel;
            whole = int(twips);
            whole -= float(whole) > twips;
        } else {
            const double t = double(twips) * factor;
            if (!(std::abs(t) < fartwips)) [[unlikely]]
                return t > 0 ? farpixel : -farpixel;
            whole = int(t);
            whole -= double(whole) > t;
        }
        constexpr unsigned perpixel = twipsperpixel;
        return int((unsigned(whole) + perpixel * farpixel) / perpixel) - farpixel + originpixel;
    }

    QPoint origin;
    double factor;
    bool unitscale;
};

} // namespace canvas
