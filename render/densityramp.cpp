/*
 * Works out a colour map's shades once for a picture and, for eqhist shading, a table of the
 * distinct counts that lets rank() place a count by binary search.
 */
#include "densityramp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

densityshades::densityshades(std::uint32_t most, const densitystyle& style, std::span<const std::uint32_t> counts)
    : style(style), most(most), logmost(std::log(double(most))), single(most <= 1)
{
    for (int i = 0; i < shades; ++i)
        shade[std::size_t(i)] = style.colours->colourat(double(i) / (shades - 1));
    if (style.shade != shading::eqhist)
        return;
    std::vector<std::uint32_t> sorted;
    for (const std::uint32_t n : counts)
        if (n)
            sorted.push_back(n);
    std::sort(sorted.begin(), sorted.end());
    visited = sorted.size();
    // Once sorted, a count's first index is the number of smaller ones: 1, 1, 3 gives
    // `countsfound` 1, 3 and `fewer` 0, 2.
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || sorted[i] != sorted[i - 1]) {
            countsfound.push_back(sorted[i]);
            fewer.push_back(i);
        }
}

double densityshades::rank(std::uint32_t visits) const
{
    const auto at = std::lower_bound(countsfound.begin(), countsfound.end(), visits);
    const std::uint64_t below = at == countsfound.end() ? visited : fewer[std::size_t(at - countsfound.begin())];
    // For those three pixels, 3 visits rank 2 / 2 = 1; a lone visited pixel would divide by zero.
    return visited > 1 ? double(below) / double(visited - 1) : 0;
}

QRgb densitycolour(std::uint32_t visits, std::uint32_t most)
{
    return densityshades(most).colour(visits);
}

} // namespace render
