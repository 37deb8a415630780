// Prints how long a plot run takes, bare, on the canvas, through the window
// and as orbitplot --render, how fast input is answered and frames reach the
// screen during a run, whether memory stays flat over repeated runs, and
// how fast a density render counts its steps.
#include "canvas/canvasimage.h"
#include "render/densitymap.h"
#include "window/form1.h"

#include "orbit/plotrun.h"
#include "orbit/standardview.h"
#include "orbit/walkorbit.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Every allocation of the program is counted, to show that a run makes none
// per step.
std::atomic<long>& allocations()
{
    static std::atomic<long> count = 0;
    return count;
}

void* operator new(std::size_t size)
{
    ++allocations();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using clocktype = std::chrono::steady_clock;

double secondssince(clocktype::time_point start)
{
    return std::chrono::duration<double>(clocktype::now() - start).count();
}

// The least work a run must do, written plainly: per step the pacing
// delay's three exponentials (for a run; a render has none),
// the map with its four, and the projection through the three view
// transforms, whose angles (all 0, read as a run reads its fields) are
// turned into cosines and sines once. Nothing is drawn, pumped or checked.
double f(double u)
{
    return (std::exp(10 * u) - 1) / (std::exp(10 * u) + 1);
}

template <bool pacing>
double bareloop(long steps)
{
    volatile double angle = 0;
    const double r = (3.14159265358 / 180) * angle;
    const double c = std::cos(r);
    const double s = std::sin(r);
    volatile double offsetx = 12000, offsety = 7500, scale = 8000;
    const double xoff = offsetx, yoff = offsety, xscale = scale, yscale = scale;
    const double w11 = 0.9990005497, w12 = 0.0009994501, w13 = 4.238e-07;
    const double w21 = 9.95856e-05, w22 = 0.9998996954, w23 = -0.000847844;
    const double w31 = 0.0008475049, w32 = 0.0008482678, w33 = 0.9997318963;
    const double zshift = -0.1;
    volatile double exponent = 1;
    volatile double discarded = 0;
    volatile float sinkx = 0, sinky = 0;

    const auto start = clocktype::now();
    double x = 0, y = 0, z = 0;
    for (long step = 1; step <= steps; ++step) {
        if constexpr (pacing)
            for (int ipace = 1; ipace <= 3; ++ipace)
                discarded = std::exp(exponent);
        const double a = f(y * 0.5 + x);
        const double g = f(x) * 0.85;
        const double nx = (x - g) * w11 + y * w12 + (z - zshift) * w13 + g;
        const double ny = (x - g) * w21 + y * w22 + a * w23 * (z - zshift);
        const double nz = a * w31 * (x - g) + a * w32 * y + (z - zshift) * w33 + zshift;
        x = nx;
        y = ny;
        z = nz;
        // rotateaboutx, rotateaboutz, rotateabouty; z3 is never drawn.
        const double x1 = x, y1 = s * y + c * z, z1 = c * y - s * z;
        const double x2 = c * x1 + s * y1, y2 = c * y1 - s * x1, z2 = z1;
        const double x3 = c * x2 + s * z2, y3 = y2;
        sinkx = static_cast<float>(x3 * xscale + xoff);
        sinky = static_cast<float>(yoff - y3 * yscale);
    }
    (void)discarded;
    (void)sinkx;
    (void)sinky;
    return secondssince(start);
}

double canvasrun(canvas::canvasimage& canvas)
{
    orbit::plotfields fields;
    orbit::nopump pump;
    const auto start = clocktype::now();
    orbit::plotrun(fields, canvas, pump);
    return secondssince(start);
}

// orbitplot --render FILE as a user runs it, from its start to its end.
double renderprocess(const char* path)
{
    char* const arguments[] = {const_cast<char*>(ORBITPLOT_BINARY), const_cast<char*>("--render"),
                               const_cast<char*>(path), nullptr};
    const auto start = clocktype::now();
    pid_t child = 0;
    if (posix_spawn(&child, ORBITPLOT_BINARY, nullptr, nullptr, arguments, environ) != 0)
        return 0;
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = secondssince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : 0;
}

// The steps of a density render, counted into its array.
double densitywalk(long steps, render::densitymap& visits)
{
    const auto start = clocktype::now();
    orbit::walkorbit(
        steps, orbit::standardview, [&](orbit::twipspoint at) { visits.add(at); }, [](long) { return true; });
    return secondssince(start);
}

// Counts the paints of the window's canvas: the frames that reach the screen.
class paintcounter : public QObject {
public:
    long paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

struct liverun {
    double seconds;
    double framespersecond;
    double worstlatencyms;
    double medianlatencyms;
};

// Start clicked in the shown window; meanwhile another thread posts an
// event every 5 ms, and each one posted during the run notes how long it
// waited to be handled.
liverun livewindowrun(window::Form1& window, paintcounter& counter)
{
    std::vector<double> latencies;
    latencies.reserve(4096);
    std::atomic<bool> running = true;
    std::atomic<bool> inrun = false;
    std::thread poster([&] {
        while (running) {
            if (inrun) {
                const auto posted = clocktype::now();
                QMetaObject::invokeMethod(
                    &window, [&latencies, posted] { latencies.push_back(secondssince(posted) * 1000); },
                    Qt::QueuedConnection);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    QApplication::processEvents();
    counter.paints = 0;
    const auto start = clocktype::now();
    QTimer::singleShot(0, [&] { inrun = true; });
    window.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    inrun = false;
    const double seconds = secondssince(start);
    const long frames = counter.paints;
    const size_t duringrun = latencies.size();
    running = false;
    poster.join();
    QApplication::processEvents();
    latencies.resize(duringrun);

    std::sort(latencies.begin(), latencies.end());
    const double worst = latencies.empty() ? 0 : latencies.back();
    const double median = latencies.empty() ? 0 : latencies[latencies.size() / 2];
    return {seconds, frames / seconds, worst, median};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double residentmib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Rounds of the three runs side by side, so that a slow spell of the
    // machine falls on all three of a round: the ratios are taken within a
    // round, and their median counts. On a shared virtual machine single
    // rounds stray by a fifth either way, so there are enough of them for
    // the median to settle; the ratio of the best times, which only
    // interference can make worse, is printed beside it.
    constexpr int rounds = 31;

    window::Form1 window;
    paintcounter counter;
    for (QWidget* child : window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QPushButton*>(child))
            child->installEventFilter(&counter);
    window.showMaximized();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();

    canvas::canvasimage offscreencanvas(QSize(1600, 1100), QPoint(0, 0), Qt::white, QApplication::font());
    const long allocationsbefore = allocations();
    canvasrun(offscreencanvas);
    const long canvasallocations = allocations() - allocationsbefore;

    char renderpath[] = "/tmp/orbitplot-bench-XXXXXX.png";
    const int renderfile = mkstemps(renderpath, 4);
    if (renderfile >= 0)
        close(renderfile);

    double bare = 1e9, canvas = 1e9, live = 1e9, render = 1e9, unpaced = 1e9;
    std::vector<double> canvasratios, liveratios, renderratios, unpacedratios;
    double worstlatency = 0, medianlatency = 0, lowestfps = 1e9, residentafterfirst = 0;
    for (int round = 1; round <= rounds; ++round) {
        const double b = bareloop<true>(orbit::stepsperrun);
        const double c = canvasrun(offscreencanvas);
        const liverun r = livewindowrun(window, counter);
        const double p = renderprocess(renderpath);
        // A render has no pacing delay: its own least work is the rest.
        const double u = bareloop<false>(orbit::stepsperrun);
        if (round == 1)
            residentafterfirst = residentmib();
        bare = std::min(bare, b);
        canvas = std::min(canvas, c);
        live = std::min(live, r.seconds);
        render = std::min(render, p);
        canvasratios.push_back(c / b);
        liveratios.push_back(r.seconds / b);
        renderratios.push_back(p / b);
        unpaced = std::min(unpaced, u);
        unpacedratios.push_back(p / u);
        worstlatency = std::max(worstlatency, r.worstlatencyms);
        medianlatency = std::max(medianlatency, r.medianlatencyms);
        lowestfps = std::min(lowestfps, r.framespersecond);
    }
    const double residentafter = residentmib();
    unlink(renderpath);

    // A density render's steps, against the map and the projection alone.
    constexpr long densitysteps = 50'000'000;
    constexpr int densityrounds = 7;
    render::densitymap visits(QSize(1520, 1080), canvas::pixelgrid(QPoint(0, 40)));
    const long allocationsbeforewalk = allocations();
    densitywalk(1'000'000, visits);
    const long walkallocations = allocations() - allocationsbeforewalk;
    double plain = 1e9, density = 1e9;
    std::vector<double> densityratios;
    for (int round = 1; round <= densityrounds; ++round) {
        const double b = bareloop<false>(densitysteps);
        const double d = densitywalk(densitysteps, visits);
        plain = std::min(plain, b);
        density = std::min(density, d);
        densityratios.push_back(d / b);
    }

    std::printf("orbitplot benchmark: one run of %d steps, %d rounds, platform %s\n", orbit::stepsperrun, rounds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %-36s %10s  %s\n", "", "best time", "ratio to the bare loop: median in a round, of best times");
    std::printf("  %-36s %8.3f s  %5.2fx  %5.2fx\n", "bare loop (pacing, map, projection)", bare, 1.0, 1.0);
    std::printf("  %-36s %8.3f s  %5.2fx  %5.2fx\n", "run on the canvas, no pumping", canvas, median(canvasratios),
                canvas / bare);
    std::printf("  %-36s %8.3f s  %5.2fx  %5.2fx\n", "live run in the shown window", live, median(liveratios),
                live / bare);
    std::printf("  %-36s %8.3f s  %5.2fx  %5.2fx\n", "orbitplot --render, whole process", render,
                median(renderratios), render / bare);
    std::printf("  %-36s %8.3f s  %5.2fx  %5.2fx  (--render against it)\n", "bare loop without the pacing", unpaced,
                median(unpacedratios), render / unpaced);
    std::printf("  input during a live run: median %.2f ms, worst %.2f ms to be handled\n", medianlatency,
                worstlatency);
    std::printf("  frames during a live run: at least %.0f a second\n", lowestfps);
    std::printf("  allocations during one run on the canvas: %ld\n", canvasallocations);
    std::printf("  resident memory: %.1f MiB after the first round, %.1f MiB after %d (%+.2f MiB)\n",
                residentafterfirst, residentafter, rounds, residentafter - residentafterfirst);
    std::printf("density render: %ld steps, %d rounds\n", densitysteps, densityrounds);
    std::printf("  %-36s %8.3f s  %5.2fx  %5.2fx\n", "plain loop (map, projection)", plain, 1.0, 1.0);
    std::printf("  %-36s %8.3f s  %5.2fx  %5.2fx  %.1f million steps a second\n", "counted into the density array",
                density, median(densityratios), density / plain, densitysteps / density / 1e6);
    std::printf("  allocations during a million counted steps: %ld\n", walkallocations);
    return 0;
}
