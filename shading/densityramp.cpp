/*
 * Turns visit counts into the colours of a density picture. A tally of the counts is gathered
 * first, over one array or several, and a DensityShades is built from it with its table of shades
 * filled once, so that colouring a pixel is a place worked out and a table lookup. For histogram
 * equalisation the constructor also lays the tally's map out as two parallel arrays, which rank()
 * searches for each pixel.
 */
#include "densityramp.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace shading {

void VisitTally::gather(std::span<const std::uint32_t> counts, bool byCount)
{
    for (const std::uint32_t n : counts) {
        most = std::max(most, n);
        if (byCount && n)
            ++pixelsByCount[n];
    }
}

namespace {

VisitTally tallyOf(std::uint32_t most, const DensityStyle& style, std::span<const std::uint32_t> counts)
{
    VisitTally tally;
    if (style.shade == Shading::EqHist)
        tally.gather(counts, true);
    // The caller's largest count stands over the gathered one, since for the other shades nothing
    // is gathered.
    tally.most = most;
    return tally;
}

} // namespace

DensityShades::DensityShades(std::uint32_t mostVisits, const DensityStyle& shadeStyle,
                             std::span<const std::uint32_t> counts)
    : DensityShades(tallyOf(mostVisits, shadeStyle, counts), shadeStyle)
{
}

DensityShades::DensityShades(const VisitTally& tally, const DensityStyle& shadeStyle)
    : m_style(shadeStyle), m_most(tally.most), m_logMost(std::log(double(tally.most))), m_single(tally.most <= 1)
{
    for (int i = 0; i < shades; ++i)
        m_shade[std::size_t(i)] = shadeStyle.colours->colourAt(double(i) / (shades - 1));
    if (shadeStyle.shade != Shading::EqHist)
        return;
    // The map runs from the smallest count up, so m_visited holds the pixels of smaller counts
    // until this count's own are added. Pixels visited 1, 1 and 4 times give counts 1 and 4, fewer
    // 0 and 2, visited 3.
    for (const auto& [count, pixels] : tally.pixelsByCount) {
        m_countsFound.push_back(count);
        m_fewer.push_back(m_visited);
        m_visited += pixels;
    }
}

double DensityShades::rank(std::uint32_t visits) const
{
    const auto at = std::lower_bound(m_countsFound.begin(), m_countsFound.end(), visits);
    const std::uint64_t below = at == m_countsFound.end() ? m_visited : m_fewer[std::size_t(at - m_countsFound.begin())];
    // There rank(4) is 2 / 2 = 1 and rank(1) is 0; a lone visited pixel would divide by zero.
    return m_visited > 1 ? double(below) / double(m_visited - 1) : 0;
}

picture::Rgb densityColour(std::uint32_t visits, std::uint32_t most)
{
    return DensityShades(most).colour(visits);
}

} // namespace shading
