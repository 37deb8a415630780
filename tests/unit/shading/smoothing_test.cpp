/*
 * Spreads visit counts over neighbouring pixels and checks the resulting cells to the unit. A cell
 * holds whole units, unitsPerVisit to a visit, so sums can be compared exactly. Results from
 * smoothed are held against shares worked out here, against the total put in, or against a run on
 * one thread. The strips test calls smoothCounts itself, as it hands over just part of the counted
 * rows.
 */
#include "shading/smoothing.h"

#include "parallel/workcrew.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Counts of a picture, a few pixels busy and many seldom visited, as an
// orbit's are.
std::vector<std::uint32_t> countsOf(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint32_t> counts(std::size_t(width) * std::size_t(height));
    for (std::uint32_t& count : counts) {
        const unsigned roll = random() % 100;
        // Rolls of 0 to 69 give no visit, 70 to 89 give 1 to 3, 90 to 97 up to 59, and 98 and 99
        // up to 4999. The seed fixes the sequence, so a failure comes back on the next run.
        count = roll < 70 ? 0 : roll < 90 ? 1 + random() % 3 : roll < 98 ? random() % 60 : random() % 5000;
    }
    return counts;
}

// Hands over the counts of the whole picture but returns just the rows asked for, from top down; a
// negative rows stands for the full height.
std::vector<std::uint32_t> smoothed(const std::vector<std::uint32_t>& counts, int width, int height, int radius,
                                    int threads, int top = 0, int rows = -1)
{
    if (rows < 0)
        rows = height;
    parallel::WorkCrew crew(threads);
    std::vector<std::uint32_t> out(std::size_t(width) * std::size_t(rows));
    shading::smoothCounts({.counts = counts, .width = width, .height = height, .countedTop = 0, .countedRows = height},
                          radius, top, rows, out, crew);
    return out;
}

std::uint64_t total(const std::vector<std::uint32_t>& cells)
{
    // accumulate adds in the type of its start value, so the 64-bit zero keeps a sum of 32-bit
    // cells from wrapping.
    return std::accumulate(cells.begin(), cells.end(), std::uint64_t(0));
}

TEST(Smoothing, ASpreadNarrowsAsTheVisitsGrow)
{
    struct Case {
        std::uint32_t visits;
        int radius;
        int spread;
    };
    // The spread is the largest r whose square times the visits does not exceed the radius
    // squared. At radius 8, 3 visits give 4, since 16 x 3 = 48 fits in 64 and 25 x 3 = 75 does
    // not; 64 visits still give 1, and 65 give 0.
    for (const Case c : {Case{1, 8, 8}, Case{4, 8, 4}, Case{3, 8, 4}, Case{5, 8, 3}, Case{63, 8, 1}, Case{64, 8, 1},
                         Case{65, 8, 0}, Case{1, 0, 0}, Case{UINT32_MAX, 32, 0}, Case{0, 5, 0}}) {
        SCOPED_TRACE(std::to_string(c.visits) + " visits, radius " + std::to_string(c.radius));
        EXPECT_EQ(shading::spreadRadius(c.visits, c.radius), c.spread);
    }
}

// A lone pixel's visits cover the disc of their spread, its cells weighted
// (r + 1)^2 - d^2, and nothing beyond it; near the edge the disc is cut and
// what it would have spread outside stays inside.
TEST(Smoothing, ALonePointSpreadsToTheDiscOfItsRadius)
{
    struct Case {
        int x, y;
        std::uint32_t visits;
        int radius;
    };
    const int width = 40, height = 30;
    // The discs have radius 6, 3, 3, 5, 4 and 0; the fourth and fifth are cut by the picture's
    // edges.
    for (const Case c : {Case{20, 15, 1, 6}, Case{20, 15, 4, 6}, Case{20, 15, 9, 9}, Case{1, 2, 1, 5},
                         Case{39, 29, 2, 7}, Case{20, 15, 100, 6}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + ": " + std::to_string(c.visits));
        std::vector<std::uint32_t> counts(std::size_t(width) * height, 0);
        counts[std::size_t(c.y) * width + c.x] = c.visits;
        const std::vector<std::uint32_t> out = smoothed(counts, width, height, c.radius, 3);
        int r = 0;
        while ((r + 1) * (r + 1) * int(c.visits) <= c.radius * c.radius)
            ++r;
        // Summed over cells on the picture alone, so a disc cut by an edge shares the same visits
        // among fewer cells.
        std::uint64_t weights = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (const int d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y); d2 <= r * r)
                    weights += std::uint64_t((r + 1) * (r + 1) - d2);
        const std::uint64_t units = std::uint64_t(c.visits) * shading::unitsPerVisit;
        std::uint64_t given = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int d2 = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
                const std::uint32_t cell = out[std::size_t(y) * width + x];
                if (d2 > r * r) {
                    EXPECT_EQ(cell, 0u) << x << "," << y;
                    continue;
                }
                const std::uint64_t share = units * std::uint64_t((r + 1) * (r + 1) - d2) / weights;
                given += share;
                if (d2 > 0) {
                    EXPECT_EQ(cell, share) << x << "," << y;
                }
            }
        // Division rounds the shares down, and the centre takes what is left over besides its own
        // share. With 100 visits at radius 6, r is 0, the one weight is 1 and the centre keeps
        // everything.
        EXPECT_EQ(out[std::size_t(c.y) * width + c.x], units - given + units * std::uint64_t((r + 1) * (r + 1)) / weights);
        EXPECT_EQ(total(out), units);
    }
}

// Every visit is kept, to the 256th, at any radius; at 0 each stays on its
// pixel.
TEST(Smoothing, KeepsEveryVisit)
{
    const int width = 90, height = 70;
    const std::vector<std::uint32_t> counts = countsOf(width, height, 7);
    for (const int radius : {0, 1, 4, 13, 32}) {
        SCOPED_TRACE(radius);
        const std::vector<std::uint32_t> out = smoothed(counts, width, height, radius, 4);
        EXPECT_EQ(total(out), total(counts) * shading::unitsPerVisit);
        if (radius == 0) {
            for (std::size_t i = 0; i < counts.size(); ++i)
                ASSERT_EQ(out[i], counts[i] * shading::unitsPerVisit);
        }
    }
}

// The same cells on any count of threads, and in strips of rows, each
// counted with the rows of the radius either side of it, as whole.
TEST(Smoothing, TheSameOnAnyThreadsAndInStrips)
{
    const int width = 77, height = 61;
    const std::vector<std::uint32_t> counts = countsOf(width, height, 11);
    for (const int radius : {1, 5, 20}) {
        SCOPED_TRACE(radius);
        const std::vector<std::uint32_t> whole = smoothed(counts, width, height, radius, 1);
        for (const int threads : {2, 3, 8})
            EXPECT_EQ(smoothed(counts, width, height, radius, threads), whole) << threads << " threads";
        for (const int strips : {2, 5, 61}) {
            for (int strip = 0; strip < strips; ++strip) {
                // Multiplying before dividing leaves no gap between strips: 61 rows in 2 strips
                // become rows 0 to 29 and 30 to 60.
                const int top = height * strip / strips;
                const int rows = height * (strip + 1) / strips - top;
                // A visit reaches at most radius rows, so that many beyond the strip are enough,
                // cut at the picture's ends. At radius 5 the strip from row 30 needs rows 25 to
                // 60, 36 of them.
                const int countedTop = std::max(0, top - radius);
                const int countedRows = std::min(height, top + rows + radius) - countedTop;
                const std::vector<std::uint32_t> halo(counts.begin() + std::ptrdiff_t(countedTop) * width,
                                                      counts.begin() + std::ptrdiff_t(countedTop + countedRows) * width);
                parallel::WorkCrew crew(3);
                std::vector<std::uint32_t> out(std::size_t(width) * std::size_t(rows));
                // height stays that of the whole picture, not of the halo: a disc cut at the
                // halo's edge would have other weights, and its shares would differ from the whole
                // run's.
                shading::smoothCounts({.counts = halo,
                                       .width = width,
                                       .height = height,
                                       .countedTop = countedTop,
                                       .countedRows = countedRows},
                                      radius, top, rows, out, crew);
                ASSERT_TRUE(std::equal(out.begin(), out.end(), whole.begin() + std::ptrdiff_t(top) * width))
                    << strips << " strips, strip " << strip;
            }
        }
    }
}

} // namespace
