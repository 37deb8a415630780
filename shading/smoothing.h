#pragma once

#include <cstdint>
#include <span>

namespace parallel {
class WorkCrew;
}

namespace shading {

// A density picture's counts spread by a kernel that is wide where the
// orbit passes seldom and narrow where it passes often, as flame renderers
// estimate density: a lone visit reads as a soft spot, a busy pixel stays
// sharp. Every count c is spread over the disc of radius r(c), the largest
// r with r * r * c <= radius * radius, so a pixel of one visit spreads
// over `radius` pixels and one of radius^2 visits or more keeps its own.
//
// The spread is in whole numbers, `unitsPerVisit` of them for a visit:
// each cell of the disc takes floor(units * w / W) of a count's units,
// w = (r + 1)^2 - d^2 at a distance d from its centre, W the sum of w over
// the disc's cells that lie in the picture, and the count's own pixel
// takes what the floors leave. So no mass is lost at the picture's edges
// or to rounding: the smoothed cells sum to unitsPerVisit times the
// counts, and the sums are the same in any order, on any thread. A cell
// stops at UINT32_MAX.
inline constexpr std::uint32_t unitsPerVisit = 256;
inline constexpr int largestSmoothing = 32;

// The radius that a count of `visits` is spread over, for `radius`.
int spreadRadius(std::uint32_t visits, int radius);

// The rows of a picture `width` pixels wide and `height` rows high whose
// counts are known: rows [countedTop, countedTop + countedRows) in
// `counts`.
struct CountedRows {
    std::span<const std::uint32_t> counts;
    int width = 0;
    int height = 0;
    int countedTop = 0;
    int countedRows = 0;
};

// Rows [top, top + rows) of the smoothed picture into `out` (width x rows
// cells), from the counted rows, which must hold those rows and `radius`
// rows either side of them where the picture has them. Split across
// `crew`'s threads, with the same cells at any count of them.
void smoothCounts(const CountedRows& counted, int radius, int top, int rows, std::span<std::uint32_t> out,
                  parallel::WorkCrew& crew);

} // namespace shading
