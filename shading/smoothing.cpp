/*
 * Spreads each pixel's visits over a disc that narrows as its count grows, in whole units.
 * smoothCounts builds a disc for every radius it may need, then runs the crew twice: first over
 * bands of the counted rows, each band adding shares to sums of its own, then over the rows asked
 * for, adding those sums together. The second run reads what the first wrote, so it must not start
 * before the first is done.
 */
#include "smoothing.h"

#include "parallel/workcrew.h"

#include <algorithm>
#include <vector>

namespace shading {

namespace {

// One cell of a disc, from its centre, and its weight.
struct DiscCell {
    int dx;
    int dy;
    std::uint64_t weight;
};

struct Disc {
    std::vector<DiscCell> cells;
    std::uint64_t weight = 0; // of all its cells
};

// Cells at the rim still weigh at least 2r + 1, so none is zero. For r = 1 the centre weighs 4 and
// its four neighbours 3 each, 16 in all.
Disc discOf(int r)
{
    Disc disc;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (const int d2 = dx * dx + dy * dy; d2 <= r * r) {
                const auto weight = std::uint64_t((r + 1) * (r + 1) - d2);
                disc.cells.push_back({dx, dy, weight});
                disc.weight += weight;
            }
    return disc;
}

} // namespace

int spreadRadius(std::uint32_t visits, int radius)
{
    // Zero visits would divide by zero below.
    if (visits == 0 || radius <= 0)
        return 0;
    // With radius 8 and 10 visits this is 64 / 10 = 6, and r stops at 2, since 3 * 3 is over 6.
    const std::uint64_t most = std::uint64_t(radius) * std::uint64_t(radius) / visits;
    int r = 0;
    while (std::uint64_t(r + 1) * std::uint64_t(r + 1) <= most)
        ++r;
    return r;
}

void smoothCounts(const CountedRows& counted, int radius, int top, int rows, std::span<std::uint32_t> out,
                  parallel::WorkCrew& crew)
{
    const int width = counted.width;
    // spreadRadius never returns more than the radius it is given, so every r found below has its
    // disc in `discs`.
    radius = std::clamp(radius, 0, largestSmoothing);
    std::vector<Disc> discs;
    for (int r = 0; r <= radius; ++r)
        discs.push_back(discOf(r));
    // The sources: every counted row that reaches the rows asked for.
    const int first = std::max(counted.countedTop, top - radius);
    const int last = std::min(counted.countedTop + counted.countedRows, top + rows + radius);
    const int sourceRows = std::max(0, last - first);
    const int bands = std::max(1, std::min(crew.size(), sourceRows));
    // Neighbouring bands share a bound, so no row is skipped or taken twice: 10 rows in 4 bands
    // start at 0, 2, 5 and 7.
    const auto bandTop = [&](int band) { return first + int(std::int64_t(sourceRows) * band / bands); };

    // Each band's sums, over the rows it reaches, in a sum of its own:
    // whole numbers stopping at UINT32_MAX, so that adding the bands
    // together in any order gives the same cells, min(sum, UINT32_MAX).
    struct Sums {
        int top = 0;
        int rows = 0;
        std::vector<std::uint32_t> cells;
    };
    const auto plus = [](std::uint32_t cell, std::uint64_t units) {
        // Added in 64 bits, so the sum cannot wrap before it is capped.
        return std::uint32_t(std::min<std::uint64_t>(cell + units, UINT32_MAX));
    };
    std::vector<Sums> sums(static_cast<std::size_t>(bands));
    crew.run(bands, [&](int band) {
        const int from = bandTop(band);
        const int to = bandTop(band + 1);
        // Each band writes to its own element of a vector already at full size, so the threads
        // need no lock.
        Sums& own = sums[std::size_t(band)];
        own.top = std::max(top, from - radius);
        own.rows = std::max(0, std::min(top + rows, to + radius) - own.top);
        own.cells.assign(std::size_t(own.rows) * std::size_t(width), 0);
        const auto add = [&](int x, int y, std::uint64_t units) {
            if (y >= own.top && y < own.top + own.rows) {
                std::uint32_t& cell = own.cells[std::size_t(y - own.top) * std::size_t(width) + std::size_t(x)];
                cell = plus(cell, units);
            }
        };
        for (int y = from; y < to; ++y) {
            const std::uint32_t* line = counted.counts.data() + std::size_t(y - counted.countedTop) * std::size_t(width);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t visits = line[x];
                if (visits == 0)
                    continue;
                const std::uint64_t units = std::uint64_t(visits) * unitsPerVisit;
                const int r = spreadRadius(visits, radius);
                if (r == 0) {
                    add(x, y, units);
                    continue;
                }
                const Disc& disc = discs[std::size_t(r)];
                // A disc wholly in the picture can use its ready-made weight and skip the bounds
                // checks; one cut by an edge sums the weights of the cells that remain.
                const bool inside = x >= r && x + r < width && y >= r && y + r < counted.height;
                std::uint64_t weight = disc.weight;
                if (!inside) {
                    weight = 0;
                    for (const DiscCell& cell : disc.cells)
                        if (unsigned(x + cell.dx) < unsigned(width) && unsigned(y + cell.dy) < unsigned(counted.height))
                            weight += cell.weight;
                }
                std::uint64_t given = 0;
                for (const DiscCell& cell : disc.cells) {
                    const int cx = x + cell.dx;
                    const int cy = y + cell.dy;
                    if (!inside && (unsigned(cx) >= unsigned(width) || unsigned(cy) >= unsigned(counted.height)))
                        continue;
                    const std::uint64_t share = units * cell.weight / weight;
                    // Counted even where `add` drops the share as outside the rows asked for, so
                    // the remainder is the same whichever rows a call wants.
                    given += share;
                    add(cx, cy, share);
                }
                // One visit in the picture's corner at r = 1 has weight 4 + 3 + 3 = 10: shares of
                // 102, 76 and 76 leave 2 of its 256 units, and the corner gets 104.
                add(x, y, units - given);
            }
        }
    });
    // The rows asked for, each the sum of the bands that reach it.
    crew.run(bands, [&](int band) {
        const int from = top + int(std::int64_t(rows) * band / bands);
        const int to = top + int(std::int64_t(rows) * (band + 1) / bands);
        for (int y = from; y < to; ++y) {
            std::uint32_t* line = out.data() + std::size_t(y - top) * std::size_t(width);
            for (int x = 0; x < width; ++x) {
                std::uint32_t total = 0;
                for (const Sums& each : sums)
                    if (y >= each.top && y < each.top + each.rows)
                        total = plus(total, each.cells[std::size_t(y - each.top) * std::size_t(width) + std::size_t(x)]);
                line[x] = total;
            }
        }
    });
}

} // namespace shading
