#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace canvas {

// PixelGrid's arithmetic (pixelgrid.h) with no toolkit's types, for the
// rooms that count pixels without drawing them: twips (x, y) lie on pixel
// (floor(x K / 15), floor(y K / 15)) from the origin pixel, K pixels for
// every 15 twips. Each pixel is the one PixelGrid gives; a test holds the
// two to it.
class TwipsGrid {
public:
    static constexpr int twipsPerPixel = 15;

    explicit TwipsGrid(int originX = 0, int originY = 0, double scale = 1)
        : m_originX(originX), m_originY(originY), m_factor(scale), m_unitScale(scale == 1)
    {
    }

    int pixelX(float x) const { return toPixel(x, m_originX); }
    int pixelY(float y) const { return toPixel(y, m_originY); }
    // K, the pixels for every 15 twips.
    double scale() const { return m_factor; }

private:
    // Past this many pixels a point is off any picture; below it the
    // arithmetic stays in int.
    static constexpr int farPixel = 1 << 20;
    static constexpr double farTwips = double(twipsPerPixel) * farPixel;

    // floor(t / 15) of t = twips K, in integers: floor(floor(t) / 15) is the
    // same number. Shifted by 2^20 pixels the quotient is never negative,
    // and an unsigned division by a constant is a multiplication. At K = 1,
    // floor(t) is taken on the float itself: fewer conversions, and exact.
    int toPixel(float twips, int originPixel) const
    {
        int whole;
        if (m_unitScale) {
            // Not negative, not far, not NaN: the float's bits, read as an
            // unsigned number, are below those of the limit. Then int()
            // is floor() already, and no shift is needed.
            if (std::bit_cast<std::uint32_t>(twips) < std::bit_cast<std::uint32_t>(float(farTwips))) [[likely]]
                return int(unsigned(int(twips)) / unsigned(twipsPerPixel)) + originPixel;
            if (!(std::abs(twips) < float(farTwips))) [[unlikely]] // also NaN
                return twips > 0 ? farPixel : -farPixel;
            whole = int(twips);
            whole -= float(whole) > twips;
        } else {
            const double t = double(twips) * m_factor;
            if (!(std::abs(t) < farTwips)) [[unlikely]]
                return t > 0 ? farPixel : -farPixel;
            whole = int(t);
            whole -= double(whole) > t;
        }
        constexpr unsigned perPixel = twipsPerPixel;
        return int((unsigned(whole) + perPixel * farPixel) / perPixel) - farPixel + originPixel;
    }

    int m_originX;
    int m_originY;
    double m_factor;
    bool m_unitScale;
};

} // namespace canvas
