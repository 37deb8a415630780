// Prints how long a poster-sized density picture takes drawn in strips,
// against the least work it needs: one plain walk of the orbit, its points
// kept, then for each strip its counts zeroed, the kept points counted
// into it and each of its pixels coloured once, the strips shared over the
// machine's cores. And what the whole process takes, file and all.

#include "leastwork.h"

#include "render/renderorbit.h"
#include "render/strips.h"

#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Each round times three things in turn: leaststrips as the baseline, renderInStrips in this
// process, and the orbitplot binary writing the same picture to a file. Size, steps and number of
// strips are shared by the first two, while the binary is given the size and options as text.
// Every ratio is against the baseline of its own round. A larger poster is run once at the end,
// for its time and memory alone.
extern char** environ;

namespace {

using clocktype = std::chrono::steady_clock;

double secondssince(clocktype::time_point start)
{
    return std::chrono::duration<double>(clocktype::now() - start).count();
}

// Sorts a copy; values must not be empty. With five rounds it is the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A point of the walk as plainorbit hands it over, in twips; 15 make a pixel before scaling.
struct twips {
    float x, y;
};

// The least work, written plainly: see the top of the file.
double leaststrips(long steps, QSize size, int strips, int threads)
{
    const auto start = clocktype::now();
    std::vector<twips> points;
    points.reserve(std::size_t(steps));
    bench::plainorbit<false>(steps, [&](float x, float y) { points.push_back({x, y}); });
    // The bounds start from the first point, so the walk must give at least one.
    float left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (const twips p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    // The tighter direction decides, leaving the orbit 96% of it. An orbit of 23040 by 21600 twips
    // in 16000 x 12000 pixels allows 10 across and 8 down, so the scale is 8.
    const double scale = std::min(0.96 * size.width() * 15 / (right - left), 0.96 * size.height() * 15 / (bottom - top));
    // The offsets put the middle of the bounds on the middle of the picture.
    const double ox = size.width() / 2.0 - (left + right) / 2 * scale / 15;
    const double oy = size.height() / 2.0 - (top + bottom) / 2 * scale / 15;
    std::atomic<int> next{0};
    std::atomic<unsigned> lit{0};
    // Run by every thread of the crew and by the caller. The points are only read by then, and
    // each strip's buffers belong to the thread that drew its number.
    const auto work = [&] {
        for (int strip; (strip = next++) < strips;) {
            // Each strip ends where the next begins, so rounding leaves no gap or overlap: 12000
            // rows in 7 strips start at 0, 1714, 3428 and so on, and the last has 1715 rows. long
            // keeps the product from overflowing an int.
            const int first = int(long(size.height()) * strip / strips);
            const int rows = int(long(size.height()) * (strip + 1) / strips) - first;
            std::vector<std::uint32_t> counts(std::size_t(size.width()) * std::size_t(rows));
            // Every strip goes through all the points and keeps those on its own rows, so this
            // part grows with the number of strips.
            for (const twips p : points) {
                // floor before the conversion, or a point at -0.5 would be counted in pixel 0.
                const int px = int(std::floor(p.x * scale / 15 + ox));
                const int py = int(std::floor(p.y * scale / 15 + oy)) - first;
                // As unsigned, a negative number becomes a huge one, so one comparison checks both
                // ends.
                if (unsigned(px) < unsigned(size.width()) && unsigned(py) < unsigned(rows))
                    ++counts[std::size_t(py) * std::size_t(size.width()) + std::size_t(px)];
            }
            std::vector<std::uint32_t> pixels(counts.size());
            unsigned found = 0;
            for (std::size_t i = 0; i < counts.size(); ++i) {
                // A count of 3 gives 0xff0003, and one of 300 stops at 0xff00ff; without the limit
                // it would spill into the next byte.
                pixels[i] = counts[i] ? 0xff0000u | std::min(counts[i], 255u) : 0;
                found += counts[i] != 0;
            }
            // Gives the counts and colours a use outside the loop; without one the compiler would
            // be free to leave the colouring out.
            lit += found + pixels[pixels.size() / 2];
        }
    };
    std::vector<std::thread> crew;
    // Starts at 1 because the calling thread does a share too.
    for (int i = 1; i < threads; ++i)
        crew.emplace_back(work);
    work();
    for (std::thread& t : crew)
        t.join();
    return secondssince(start);
}

// The strips drawn, and dropped.
double renderstrips(const render::RenderRequest& request, int strips)
{
    const auto start = clocktype::now();
    render::renderInStrips(request, strips, [](const picture::Image&) {});
    return secondssince(start);
}

struct processrun {
    double seconds;
    double residentmib;
};

// Runs the binary to its end and returns its wall time and ru_maxrss. Linux tells that in KiB, so
// 2097152 comes out as 2048 MiB. Both are 0 if the process cannot be started.
processrun renderprocess(std::vector<std::string> arguments)
{
    std::vector<char*> argv{const_cast<char*>(ORBITPLOT_BINARY)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = clocktype::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ORBITPLOT_BINARY, nullptr, nullptr, argv.data(), environ) != 0)
        return {0, 0};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {secondssince(start), double(usage.ru_maxrss) / 1024};
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application is made, as Qt picks its platform plugin then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // hardware_concurrency() may return 0 when it cannot tell.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    constexpr int rounds = 5;
    const QSize size(16000, 12000);
    render::RenderRequest request;
    request.size = {size.width(), size.height()};
    request.fit = true;
    request.density = true;
    // The renderer's own choice of strips, given to the baseline too so that both divide the
    // picture alike.
    const int strips = render::stripsFor(request);
    std::vector<double> ratios, processratios;
    double bestbaseline = 1e9, bestrender = 1e9, bestprocess = 1e9;
    const std::string path = "/tmp/orbitplot-strips-bench.png";
    for (int round = 1; round <= rounds; ++round) {
        const double b = leaststrips(long(request.steps), size, strips, cores);
        const double r = renderstrips(request, strips);
        // The size is written out again as text and has to follow the one above. No steps are
        // passed, so the binary walks its own default number.
        const processrun p = renderprocess({"--render", path, "--size", "16000x12000", "--fit", "--density"});
        bestbaseline = std::min(bestbaseline, b);
        bestrender = std::min(bestrender, r);
        bestprocess = std::min(bestprocess, p.seconds);
        // The seconds printed are the best of the rounds but the ratios are medians, so one
        // printed figure need not be the quotient of the others.
        ratios.push_back(r / b);
        processratios.push_back(p.seconds / b);
    }
    // Not fitted, and with no baseline of its own, so it is printed without a ratio.
    const processrun poster = renderprocess({"--render", path, "--size", "40000x30000", "--density"});
    unlink(path.c_str());

    std::printf("strips benchmark: a density picture of %d x %d, fitted, %lld steps, in %d strips, %d cores, %d "
                "rounds\n",
                size.width(), size.height(), static_cast<long long>(request.steps), strips, cores, rounds);
    std::printf("  %-52s %8.3f s\n", "least work: one walk, each strip's projection / cores", bestbaseline);
    std::printf("  %-52s %8.3f s  %5.2fx (median in a round)\n", "the strips drawn, in the process", bestrender,
                median(ratios));
    std::printf("  %-52s %8.3f s  %5.2fx\n", "orbitplot --render, whole process, PNG written", bestprocess,
                median(processratios));
    std::printf("  40000 x 30000 density PNG, whole process: %.2f s, %.0f MiB resident at most\n", poster.seconds,
                poster.residentmib);
    return 0;
}
