#pragma once

#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace render {

// The colour of a pixel visited `visits` times (at least once) when the
// most visited pixel has `most`: on a logarithmic scale, from the orbit's
// red through orange and yellow towards white. Never darker for more
// visits, and no more than 250 shades, so that a density picture with its
// black, axes and end marker still fits a palette.
QRgb densitycolour(std::uint32_t visits, std::uint32_t most);

// The same colours for one picture, whose most visited pixel has `most`
// visits, with what every pixel shares worked out once: the ramp's shades
// and the logarithm of `most`.
class densityshades {
public:
    explicit densityshades(std::uint32_t most);

    QRgb colour(std::uint32_t visits) const
    {
        if (single)
            return shade[0];
        const double t = std::log(double(visits)) / logmost;
        return shade[std::size_t(std::clamp(int(t * (shades - 1)), 0, shades - 1))];
    }

    static constexpr int shades = 250;

private:
    std::array<QRgb, shades> shade;
    double logmost;
    bool single; // no pixel is visited more than once
};

} // namespace render
