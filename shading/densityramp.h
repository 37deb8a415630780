#pragma once

#include "densitystyle.h"

#include <QRgb>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

namespace shading {

// The colour of a pixel visited `visits` times (at least once) when the
// most visited pixel has `most`: on a logarithmic scale, from the orbit's
// red through orange and yellow towards white. Never darker for more
// visits, and no more than 250 shades, so that a density picture with its
// black, axes and end marker still fits a palette.
QRgb densitycolour(std::uint32_t visits, std::uint32_t most);

// What the shades of a picture take from all its pixels' counts: the
// largest, and for histogram equalisation how many visited pixels have each
// count. Gathered over one array or several (the strips of a picture).
struct visittally {
    std::uint32_t most = 0;
    std::map<std::uint32_t, std::uint64_t> pixelsbycount; // gathered only when asked for

    void gather(std::span<const std::uint32_t> counts, bool bycount);
};

// The colours of one picture, whose most visited pixel has `most` visits,
// in `style`, with what every pixel shares worked out once: the map's
// shades and the logarithm of `most`. Histogram equalisation needs every
// pixel's `counts` (0 for those not visited).
class densityshades {
public:
    explicit densityshades(std::uint32_t most, const densitystyle& style = {},
                           std::span<const std::uint32_t> counts = {});
    densityshades(const visittally& tally, const densitystyle& style);

    QRgb colour(std::uint32_t visits) const
    {
        return shade[std::size_t(std::clamp(int(place(visits) * (shades - 1)), 0, shades - 1))];
    }

    // The colour at 16 bits a channel, at its very place in the map rather
    // than at the nearest of the shades.
    QRgba64 finecolour(std::uint32_t visits) const { return style.colours->finecolourat(place(visits)); }

    // Where `visits` lie in the map, from 0 to 1, gamma applied.
    double place(std::uint32_t visits) const
    {
        if (single)
            return 0;
        double t = 0;
        switch (style.shade) {
        case Shading::log:
            t = std::log(double(visits)) / logmost;
            break;
        case Shading::linear:
            t = double(visits - 1) / double(most - 1);
            break;
        case Shading::sqrt:
            t = std::sqrt(double(visits - 1) / double(most - 1));
            break;
        case Shading::eqhist:
            t = rank(visits);
            break;
        }
        if (style.gamma != 1)
            t = std::pow(std::clamp(t, 0.0, 1.0), 1 / style.gamma);
        return t;
    }

    static constexpr int shades = 250;

private:
    // The share of visited pixels visited fewer times than `visits`.
    double rank(std::uint32_t visits) const;

    densitystyle style;
    std::array<QRgb, shades> shade;
    std::uint32_t most;
    double logmost;
    bool single; // no pixel is visited more than once
    // For the ranks: each count that occurs, and how many visited pixels
    // have a smaller one.
    std::vector<std::uint32_t> countsfound;
    std::vector<std::uint64_t> fewer;
    std::uint64_t visited = 0;
};

} // namespace shading
