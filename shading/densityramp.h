#pragma once

#include "densitystyle.h"

#include "picture/rgb.h"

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
picture::Rgb densityColour(std::uint32_t visits, std::uint32_t most);

// What the shades of a picture take from all its pixels' counts: the
// largest, and for histogram equalisation how many visited pixels have each
// count. Gathered over one array or several (the strips of a picture).
struct VisitTally {
    std::uint32_t most = 0;
    std::map<std::uint32_t, std::uint64_t> pixelsByCount; // gathered only when asked for

    void gather(std::span<const std::uint32_t> counts, bool byCount);
};

// The colours of one picture, whose most visited pixel has `most` visits,
// in `style`, with what every pixel shares worked out once: the map's
// shades and the logarithm of `most`. Histogram equalisation needs every
// pixel's `counts` (0 for those not visited).
class DensityShades {
public:
    explicit DensityShades(std::uint32_t most, const DensityStyle& style = {},
                           std::span<const std::uint32_t> counts = {});
    DensityShades(const VisitTally& tally, const DensityStyle& style);

    picture::Rgb colour(std::uint32_t visits) const
    {
        return m_shade[std::size_t(std::clamp(int(place(visits) * (shades - 1)), 0, shades - 1))];
    }

    // The colour at 16 bits a channel, at its very place in the map rather
    // than at the nearest of the shades.
    picture::Rgba64 fineColour(std::uint32_t visits) const { return m_style.colours->fineColourAt(place(visits)); }

    // Where `visits` lie in the map, from 0 to 1, gamma applied.
    double place(std::uint32_t visits) const
    {
        if (m_single)
            return 0;
        double t = 0;
        switch (m_style.shade) {
        case Shading::Log:
            t = std::log(double(visits)) / m_logMost;
            break;
        case Shading::Linear:
            t = double(visits - 1) / double(m_most - 1);
            break;
        case Shading::Sqrt:
            t = std::sqrt(double(visits - 1) / double(m_most - 1));
            break;
        case Shading::EqHist:
            t = rank(visits);
            break;
        }
        if (m_style.gamma != 1)
            t = std::pow(std::clamp(t, 0.0, 1.0), 1 / m_style.gamma);
        return t;
    }

    static constexpr int shades = 250;

private:
    // The share of visited pixels visited fewer times than `visits`.
    double rank(std::uint32_t visits) const;

    DensityStyle m_style;
    std::array<picture::Rgb, shades> m_shade;
    std::uint32_t m_most;
    double m_logMost;
    bool m_single; // no pixel is visited more than once
    // For the ranks: each count that occurs, and how many visited pixels
    // have a smaller one.
    std::vector<std::uint32_t> m_countsFound;
    std::vector<std::uint64_t> m_fewer;
    std::uint64_t m_visited = 0;
};

} // namespace shading
