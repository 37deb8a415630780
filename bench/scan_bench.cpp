// A Lyapunov map against its least work, written plainly here: each
// pixel's walk, the map's step, its Jacobian and the three tangent vectors
// carried through it and made orthonormal again (modified Gram-Schmidt),
// their lengths' logarithms taken every 1024 steps, the pixels' walks
// spread over the cores by rows. And an orbit diagram against its own:
// each column's walk of the map, its x counted into its row, the columns
// spread over the cores. Nothing is checked, watched or written.
//
//   scan_bench [WIDTH HEIGHT STEPS SKIP]   (1920 1080 10000 1000)
//
// Prints each one's wall time and the scan's ratio to the least work; the
// scans' figures are checked against the plain ones, pixel for pixel.

#include "parallel/threadcount.h"
#include "parallel/workcrew.h"
#include "scan/lyapunovmap.h"
#include "scan/orbitdiagram.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Both plain references and both requests in main take their ranges from these four constants, so
// each pair walks the same parameters. plainMap calls plainExponent once a pixel, plainDiagram
// walks one orbit a column, and each hands out its rows or columns to threads through an atomic
// counter. main times a plain run first, then the scan of the same size, steps and skip on one
// WorkCrew. Results are compared exactly, so the plain arithmetic has to keep its constants and
// order of operations. The exit status is 0 only if both results match and each scan took at most
// 1.15 times its plain run.
constexpr double gainFrom = 0.6, gainTo = 1.1, w11From = 0.995, w11To = 1.002;

// The largest exponent of the map with that gain and w11, plainly.
double plainExponent(double gain, double w11, long steps, long skip)
{
    // The weights of the map but for w11, which comes in as an argument because it is the map's
    // upward axis. They stand again in plainDiagram, and a digit changed here alone shows up in
    // main as differing pixels.
    const double w12 = 0.0009994501, w13 = 4.238e-07;
    const double w21 = 9.95856e-05, w22 = 0.9998996954, w23 = -0.000847844;
    const double w31 = 0.0008475049, w32 = 0.0008482678, w33 = 0.9997318963;
    const double zshift = -0.1, mix = 0.5, steepness = 10;
    double x = 0, y = 0, z = 0;
    double q[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double growth[3] = {1, 1, 1};
    double logSum[3] = {0, 0, 0};
    int sinceLog = 0;
    for (long step = 1; step <= steps; ++step) {
        // With e the exponential, (e - 1) / (e + 1) is a tanh, and its slope is 2 * steepness * e
        // / (e + 1)^2. At x = y = 0, e is 1, so a is 0 and fa is 2 * 10 / 4 = 5.
        const double ea = std::exp(steepness * (y * mix + x));
        const double ex = std::exp(steepness * x);
        const double a = (ea - 1) / (ea + 1), fa = 2 * steepness * ea / (ea + 1) / (ea + 1);
        const double fx = (ex - 1) / (ex + 1), sx = 2 * steepness * ex / (ex + 1) / (ex + 1);
        const double g = fx * gain, xg = x - g, zz = z - zshift;
        // The chain rule's pieces: ax and ay are a's slopes by x and y, gx is the slope of g, and
        // xgx that of x - g.
        const double ax = fa, ay = mix * fa, gx = gain * sx, xgx = 1 - gx;
        // Row i holds the slopes of the i-th new coordinate by x, y and z. They are taken at the
        // old point, so this has to stand before x, y and z are overwritten, and a change to nx,
        // ny or nz below needs its match here.
        const double J[3][3] = {{xgx * w11 + gx, w12, w13},
                                {xgx * w21 + ax * w23 * zz, w22 + ay * w23 * zz, a * w23},
                                {ax * w31 * xg + a * w31 * xgx + ax * w32 * y, ay * w31 * xg + ay * w32 * y + a * w32,
                                 w33}};
        const double nx = xg * w11 + y * w12 + zz * w13 + g;
        const double ny = xg * w21 + y * w22 + a * w23 * zz;
        const double nz = a * w31 * xg + a * w32 * y + zz * w33 + zshift;
        // Stored only once all three are known, since each new coordinate is computed from the old
        // x, y and z.
        x = nx;
        y = ny;
        z = nz;
        // The rows of q are the tangent vectors, so v[k] is J times row k, not column k.
        double v[3][3];
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                v[k][i] = J[i][0] * q[k][0] + J[i][1] * q[k][1] + J[i][2] * q[k][2];
        // The vectors are not of unit length yet, so each projection is divided by the squared
        // length of the vector projected on. squared[j] is final before any later vector uses it,
        // and v[k] is already rid of the earlier directions when the next one is taken off.
        double squared[3];
        squared[0] = v[0][0] * v[0][0] + v[0][1] * v[0][1] + v[0][2] * v[0][2];
        for (int k = 1; k < 3; ++k) {
            for (int j = 0; j < k; ++j) {
                const double along = (v[j][0] * v[k][0] + v[j][1] * v[k][1] + v[j][2] * v[k][2]) / squared[j];
                for (int i = 0; i < 3; ++i)
                    v[k][i] -= along * v[j][i];
            }
            squared[k] = v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2];
        }
        // growth gathers squared lengths, which spares it the root; the halves taken of the
        // logarithms below make up for that.
        for (int k = 0; k < 3; ++k) {
            const double inverse = 1 / std::sqrt(squared[k]);
            for (int i = 0; i < 3; ++i)
                q[k][i] = v[k][i] * inverse;
            growth[k] *= squared[k];
        }
        // One logarithm for 1024 steps is far cheaper than one a step, and the product stays well
        // inside a double's range: a squared length of 1.02 every step comes to about 6.4e8.
        if (++sinceLog == 1024) {
            for (int k = 0; k < 3; ++k) {
                logSum[k] += std::log(growth[k]) / 2;
                growth[k] = 1;
            }
            sinceLog = 0;
        }
        // Drops the growth of the first skip steps but keeps the point and the tangent vectors,
        // which have settled by walking. The logarithms' rhythm starts afresh here too: with a
        // skip of 1000 the next are taken at step 2024. A skip of 0 never matches and drops
        // nothing.
        if (step == skip) {
            growth[0] = growth[1] = growth[2] = 1;
            logSum[0] = logSum[1] = logSum[2] = 0;
            sinceLog = 0;
        }
    }
    // The product since the last logarithm still has to be added: 9000 counted steps are 8 blocks
    // of 1024 and 808 over. steps must be greater than skip, as their difference divides. A NaN
    // sum never replaces largest, because std::max keeps its first argument when the comparison is
    // false.
    double largest = -INFINITY;
    for (int k = 0; k < 3; ++k)
        largest = std::max(largest, (logSum[k] + std::log(growth[k]) / 2) / double(steps - skip));
    return largest;
}

// Returns the exponents row by row from the top, gain growing to the right and w11 upwards. Every
// pixel is written by one thread only, so out needs no lock.
std::vector<double> plainMap(int width, int height, long steps, long skip, int threads)
{
    std::vector<double> out(std::size_t(width) * std::size_t(height));
    std::atomic<int> nextRow = 0;
    std::vector<std::thread> crew;
    for (int t = 0; t < threads; ++t)
        crew.emplace_back([&] {
            // fetch_add gives each row to just one thread, and a thread ends when it draws a
            // number of height or more. Rows are taken as threads come free, so slow ones do not
            // hold up the rest.
            for (int row; (row = nextRow.fetch_add(1)) < height;)
                for (int column = 0; column < width; ++column) {
                    // Both ends are included: column 0 has gain 0.6 and the last 1.1, while row 0
                    // has w11 at 1.002 and the bottom row 0.995. Width and height must be at least
                    // 2, or the division is 0 by 0.
                    const double gain = gainFrom + (gainTo - gainFrom) * double(column) / double(width - 1);
                    const double w11 = w11From + (w11To - w11From) * double(height - 1 - row) / double(height - 1);
                    out[std::size_t(row) * std::size_t(width) + std::size_t(column)] =
                        plainExponent(gain, w11, steps, skip);
                }
        });
    for (std::thread& thread : crew)
        thread.join();
    return out;
}

// An orbit diagram of the gain, x counted in rows from -1.5 to 1.5.
std::vector<std::uint32_t> plainDiagram(int width, int height, long steps, long skip, int threads)
{
    std::vector<std::uint32_t> out(std::size_t(width) * std::size_t(height), 0);
    std::atomic<int> nextColumn = 0;
    std::vector<std::thread> crew;
    for (int t = 0; t < threads; ++t)
        crew.emplace_back([&] {
            // Each thread counts in a column of its own and copies it out when the walk is done.
            // In out, neighbouring columns lie side by side in a row, so counting there would have
            // threads contend for the same cache lines.
            std::vector<std::uint32_t> column(static_cast<std::size_t>(height));
            for (int c; (c = nextColumn.fetch_add(1)) < width;) {
                std::fill(column.begin(), column.end(), 0);
                const double gain = gainFrom + (gainTo - gainFrom) * double(c) / double(width - 1);
                // Here w11 is fixed, as only the gain varies across the diagram.
                const double w11 = 0.9990005497, w12 = 0.0009994501, w13 = 4.238e-07;
                const double w21 = 9.95856e-05, w22 = 0.9998996954, w23 = -0.000847844;
                const double w31 = 0.0008475049, w32 = 0.0008482678, w33 = 0.9997318963;
                const double zshift = -0.1, mix = 0.5, steepness = 10, low = -1.5, high = 1.5;
                double x = 0, y = 0, z = 0;
                // The step of plainExponent without its slopes; the two must stay the same map.
                const auto advance = [&] {
                    const double ea = std::exp(steepness * (y * mix + x));
                    const double ex = std::exp(steepness * x);
                    const double a = (ea - 1) / (ea + 1);
                    const double g = (ex - 1) / (ex + 1) * gain, xg = x - g, zz = z - zshift;
                    const double nx = xg * w11 + y * w12 + zz * w13 + g;
                    const double ny = xg * w21 + y * w22 + a * w23 * zz;
                    const double nz = a * w31 * xg + a * w32 * y + zz * w33 + zshift;
                    x = nx;
                    y = ny;
                    z = nz;
                };
                // Both loops share step, so steps 1 to skip go uncounted and steps - skip points
                // are counted.
                long step = 1;
                for (; step <= skip; ++step)
                    advance();
                for (; step <= steps; ++step) {
                    advance();
                    // Row 0 is the top: with a height of 1080, x = 1.5 gives 0, x = 0 gives 540,
                    // and x = -1.5 gives 1080, which is outside. The test comes before the
                    // conversion, which would turn -0.5 into row 0; a NaN fails it too.
                    const double place = (high - x) / (high - low) * double(height);
                    if (place >= 0 && place < double(height))
                        ++column[std::size_t(place)];
                }
                for (int row = 0; row < height; ++row)
                    out[std::size_t(row) * std::size_t(width) + std::size_t(c)] = column[std::size_t(row)];
            }
        });
    for (std::thread& thread : crew)
        thread.join();
    return out;
}

// Wall time of one call, so threads started and joined inside the work are counted in full.
template <class Work>
double seconds(Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char* argv[])
{
    // Either all four arguments are given or the defaults stand; with fewer, those given are
    // ignored.
    const int width = argc > 4 ? std::atoi(argv[1]) : 1920;
    const int height = argc > 4 ? std::atoi(argv[2]) : 1080;
    const long steps = argc > 4 ? std::atol(argv[3]) : 10000;
    const long skip = argc > 4 ? std::atol(argv[4]) : 1000;
    const int threads = parallel::idealThreadCount();

    scan::LyapunovMapRequest request;
    request.across = {*orbit::parameterIndex("gain"), gainFrom, gainTo};
    request.upwards = {*orbit::parameterIndex("w11"), w11From, w11To};
    request.width = width;
    request.height = height;
    request.steps = steps;
    request.skip = skip;

    std::vector<double> plain, scanned;
    const double least = seconds([&] { plain = plainMap(width, height, steps, skip, threads); });
    // Made outside the timed call and used again for the diagram, so starting its threads counts
    // in neither scan's time.
    parallel::WorkCrew crew(threads);
    const double scanTime = seconds([&] { scanned = scan::lyapunovMap(request, crew); });
    // Compares bits, not values: a NaN matches the same NaN, while 0.0 and -0.0 differ.
    long differing = 0;
    for (std::size_t k = 0; k < plain.size(); ++k)
        differing += std::memcmp(&plain[k], &scanned[k], sizeof(double)) != 0;
    std::printf("Lyapunov map %d x %d, %ld steps a pixel after %ld skipped, on %d threads\n", width, height,
                steps - skip, skip, threads);
    std::printf("  least work, written plainly   %8.2f s\n", least);
    std::printf("  scan::lyapunovMap             %8.2f s   %.3fx the least work\n", scanTime, scanTime / least);
    std::printf("  pixels that differ            %ld of %zu\n", differing, plain.size());

    // The diagram: a hundred times the steps a column, so that its walks,
    // as many as its columns, take as long as a map's.
    scan::OrbitDiagramRequest diagram;
    diagram.across = request.across;
    diagram.width = width;
    diagram.height = height;
    // skip is not multiplied along: by default a column walks 1000000 steps and counts 999000 of
    // them.
    diagram.steps = steps * 100;
    diagram.skip = skip;
    std::vector<std::uint32_t> plainCounts;
    scan::OrbitDiagram scannedCounts;
    const double leastDiagram =
        seconds([&] { plainCounts = plainDiagram(width, height, diagram.steps, diagram.skip, threads); });
    const double diagramTime = seconds([&] { scannedCounts = scan::orbitDiagram(diagram, crew); });
    std::printf("Orbit diagram %d x %d, %ld steps a column after %ld skipped\n", width, height,
                long(diagram.steps - diagram.skip), skip);
    std::printf("  least work, written plainly   %8.2f s\n", leastDiagram);
    std::printf("  scan::orbitDiagram            %8.2f s   %.3fx the least work\n", diagramTime,
                diagramTime / leastDiagram);
    std::printf("  the same counts               %s\n", plainCounts == scannedCounts.counts ? "yes" : "no");
    // A plain run of 10 s allows its scan 11.5 s.
    return differing == 0 && plainCounts == scannedCounts.counts && scanTime <= 1.15 * least &&
                   diagramTime <= 1.15 * leastDiagram
               ? 0
               : 1;
}
