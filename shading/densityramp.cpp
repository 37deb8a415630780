#include "densityramp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace shading {

void visittally::gather(std::span<const std::uint32_t> counts, bool bycount)
{
    for (const std::uint32_t n : counts) {
        most = std::max(most, n);
        if (bycount && n)
            ++pixelsbycount[n];
    }
}

namespace {

visittally tallyof(std::uint32_t most, const densitystyle& style, std::span<const std::uint32_t> counts)
{
    visittally tally;
    if (style.shade == Shading::eqhist)
        tally.gather(counts, true);
    tally.most = most;
    return tally;
}

} // namespace

densityshades::densityshades(std::uint32_t mostVisits, const densitystyle& shadeStyle,
                             std::span<const std::uint32_t> counts)
    : densityshades(tallyof(mostVisits, shadeStyle, counts), shadeStyle)
{
}

densityshades::densityshades(const visittally& tally, const densitystyle& shadeStyle)
    : style(shadeStyle), most(tally.most), logmost(std::log(double(tally.most))), single(tally.most <= 1)
{
    for (int i = 0; i < shades; ++i)
        shade[std::size_t(i)] = shadeStyle.colours->colourat(double(i) / (shades - 1));
    if (shadeStyle.shade != Shading::eqhist)
        return;
    for (const auto& [count, pixels] : tally.pixelsbycount) {
        countsfound.push_back(count);
        fewer.push_back(visited);
        visited += pixels;
    }
}

double densityshades::rank(std::uint32_t visits) const
{
    const auto at = std::lower_bound(countsfound.begin(), countsfound.end(), visits);
    const std::uint64_t below = at == countsfound.end() ? visited : fewer[std::size_t(at - countsfound.begin())];
    return visited > 1 ? double(below) / double(visited - 1) : 0;
}

QRgb densitycolour(std::uint32_t visits, std::uint32_t most)
{
    return densityshades(most).colour(visits);
}

} // namespace shading
