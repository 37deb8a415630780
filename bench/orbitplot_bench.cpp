// Prints how long a plot run takes, bare, on the canvas, through the window
// and as orbitplot --render, how fast input is answered and frames reach the
// screen during a run, whether memory stays flat over repeated runs, and
// how fast a density render counts its steps; and whole processes against
// plain programs: a render against one without Qt, a density render of
// many steps against the bare loop.
#include "canvas/canvasimage.h"
#include "childprocess.h"
#include "leastwork.h"

#include "shading/densitymap.h"
#include "render/drawwalk.h"
#include "render/recipe.h"
#include "render/request.h"
#include "window/canvaspainting.h"
#include "window/form1.h"

#include "orbit/plotrun.h"
#include "orbit/standardview.h"

#include <QApplication>
#include <QImage>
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
#include <iterator>
#include <string>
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

// Not inlined where the standard library frees: the compiler would take
// the free() of memory from this operator new for a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    ++allocations();
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept
{
    std::free(p);
}

[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using clocktype = std::chrono::steady_clock;

double secondssince(clocktype::time_point start)
{
    return std::chrono::duration<double>(clocktype::now() - start).count();
}

enum class least { run, render };

// The least work a window's run (pacing, map, projection) or a render
// (map, projection) must do, written plainly; nothing drawn or checked.
template <least work>
double bareloop(long steps)
{
    volatile float sinkx = 0, sinky = 0;
    const auto start = clocktype::now();
    bench::plainorbit<work == least::run>(steps, [&](float x, float y) {
        sinkx = x;
        sinky = y;
    });
    (void)sinkx;
    (void)sinky;
    return secondssince(start);
}

double canvasrun(canvas::CanvasImage& canvas)
{
    orbit::PlotFields fields;
    orbit::NoPump pump;
    const auto start = clocktype::now();
    orbit::plotRun(fields, canvas, pump);
    return secondssince(start);
}

// orbitplot --render FILE [OPTIONS] as a user runs it, from its start to
// its end.
double renderprocess(const char* path, std::vector<const char*> options = {})
{
    std::vector<char*> arguments{const_cast<char*>(ORBITPLOT_BINARY), const_cast<char*>("--render"),
                                 const_cast<char*>(path)};
    for (const char* option : options)
        arguments.push_back(const_cast<char*>(option));
    arguments.push_back(nullptr);
    const auto start = clocktype::now();
    pid_t child = 0;
    if (posix_spawn(&child, ORBITPLOT_BINARY, nullptr, nullptr, arguments.data(), environ) != 0)
        return 0;
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = secondssince(start);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : 0;
}

// The walk of a plain render alone: its points drawn on its picture, as
// the render draws them.
double renderwalk(canvas::CanvasImage& picture)
{
    const auto start = clocktype::now();
    render::drawWalk(picture, orbit::stepsPerRun, 0, orbit::standardView, {});
    picture.image();
    return secondssince(start);
}

// The steps of a density render, counted into its array.
double densitywalk(long steps, shading::DensityMap& visits)
{
    const auto start = clocktype::now();
    render::countWalk(visits, steps, 0, orbit::standardView, {});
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

// One figure: its best time, and its ratio to its baseline in each round.
struct figure {
    double best = 1e9;
    std::vector<double> ratios;

    void add(double seconds, double baseline)
    {
        best = std::min(best, seconds);
        ratios.push_back(seconds / baseline);
    }
    void print(const char* name, const figure& baseline) const
    {
        std::printf("  %-44s %8.3f s  %5.2fx  %5.2fx\n", name, best, median(ratios), best / baseline.best);
    }
};

// Whether the baseline's picture is orbitplot's: byte for byte, or else
// pixel for pixel outside the box of "end", whose letters change with the
// way they are drawn.
const char* samepicture(const char* made, const char* baseline)
{
    std::ifstream a(made, std::ios::binary), b(baseline, std::ios::binary);
    const std::string bytesa((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    const std::string bytesb((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    if (!bytesa.empty() && bytesa == bytesb)
        return "byte for byte orbitplot's";
    const QImage imagea(QString::fromLocal8Bit(made)), imageb(QString::fromLocal8Bit(baseline));
    if (imagea.isNull() || imagea.size() != imageb.size())
        return "NOT orbitplot's: another size, or unreadable";
    // The end marker's pixel is (13, 506); its letters lie right of it and
    // below, within a box of 40 x 24.
    const QRect text(13, 500, 40, 24);
    for (int y = 0; y < imagea.height(); ++y)
        for (int x = 0; x < imagea.width(); ++x)
            if (!text.contains(x, y) && imagea.pixel(x, y) != imageb.pixel(x, y))
                return "NOT orbitplot's, outside \"end\" too";
    return "orbitplot's pixel for pixel outside \"end\", not byte for byte";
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
    // Rounds of the runs side by side, so that a slow spell of the machine
    // falls on all of a round: the ratios are taken within a round, and
    // their median counts. On a shared virtual machine single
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

    canvas::CanvasImage offscreencanvas(picture::Size(1600, 1100), picture::Point(0, 0), picture::rgb(255, 255, 255),
                                        window::fontText(QApplication::font()));
    const long allocationsbefore = allocations();
    canvasrun(offscreencanvas);
    const long canvasallocations = allocations() - allocationsbefore;

    char renderpath[] = "/tmp/orbitplot-bench-XXXXXX.png";
    const int renderfile = mkstemps(renderpath, 4);
    if (renderfile >= 0)
        close(renderfile);
    canvas::CanvasImage renderpicture(picture::Size(1520, 1080), picture::Point(0, 40), picture::rgb(255, 255, 255),
                                      window::fontText(QApplication::font()));

    figure runbaseline, canvasrunfigure, livefigure, walkbaseline, renderwalkfigure, renderfigure;
    double worstlatency = 0, medianlatency = 0, lowestfps = 1e9, residentafterfirst = 0;
    for (int round = 1; round <= rounds; ++round) {
        const double b = bareloop<least::run>(orbit::stepsPerRun);
        const double c = canvasrun(offscreencanvas);
        const liverun r = livewindowrun(window, counter);
        const double u = bareloop<least::render>(orbit::stepsPerRun);
        const double w = renderwalk(renderpicture);
        const double p = renderprocess(renderpath);
        if (round == 1)
            residentafterfirst = residentmib();
        runbaseline.add(b, b);
        canvasrunfigure.add(c, b);
        livefigure.add(r.seconds, b);
        walkbaseline.add(u, u);
        renderwalkfigure.add(w, u);
        renderfigure.add(p, u);
        worstlatency = std::max(worstlatency, r.worstlatencyms);
        medianlatency = std::max(medianlatency, r.medianlatencyms);
        lowestfps = std::min(lowestfps, r.framespersecond);
    }
    const double residentafter = residentmib();

    // A density render of many steps: its walk counted into the array, and
    // the whole process, against a render's least work.
    constexpr long densitysteps = 50'000'000;
    constexpr int densityrounds = 7;
    shading::DensityMap visits(picture::Size(1520, 1080), canvas::PixelGrid(picture::Point(0, 40)));
    const long allocationsbeforewalk = allocations();
    densitywalk(1'000'000, visits);
    const long walkallocations = allocations() - allocationsbeforewalk;
    figure densitybaseline, densitywalkfigure, densityprocess, colouredprocess, depthprocess;
    bench::PairedRow densityrow;
    for (int round = 1; round <= densityrounds; ++round) {
        const double b = bareloop<least::render>(densitysteps);
        const double d = densitywalk(densitysteps, visits);
        const bench::ChildRun whole =
            bench::runChild({ORBITPLOT_BINARY, "--render", renderpath, "--density", "--steps", "50000000"});
        const double p = whole.succeeded ? whole.seconds : 0;
        if (whole.succeeded) {
            densityrow.addTimes(p, b);
            densityrow.peakMib.add(whole.peakMib);
        }
        // The colour options act on the counts, after the walk; colouring
        // by depth sums a value beside each count. Both against the plain
        // density picture of the same round.
        const double c = renderprocess(renderpath, {"--density", "--steps", "50000000", "--colours", "magma",
                                                    "--shade", "eqhist", "--gamma", "1.5"});
        const double byd = renderprocess(renderpath, {"--density", "--steps", "50000000", "--colour-by", "depth"});
        colouredprocess.add(c, p);
        depthprocess.add(byd, p);
        densitybaseline.add(b, b);
        densitywalkfigure.add(d, b);
        densityprocess.add(p, b);
    }

    // The window's picture, as a whole process, against a program that
    // makes it plainly without Qt, each in turn in every round.
    char baselinepath[] = "/tmp/orbitplot-bench-XXXXXX.png";
    const int baselinefile = mkstemps(baselinepath, 4);
    if (baselinefile >= 0)
        close(baselinefile);
    const render::RenderRequest standard;
    const std::vector<std::string> plainrender{PLAINRENDER_BINARY, baselinepath, std::to_string(orbit::stepsPerRun),
                                               render::software(),
                                               render::recipeOf(standard)};
    constexpr int processrounds = 21;
    bench::PairedRow renderrow;
    for (int round = 1; round <= processrounds; ++round) {
        const bench::ChildRun p = bench::runChild({ORBITPLOT_BINARY, "--render", renderpath});
        const bench::ChildRun b = bench::runChild(plainrender);
        renderrow.add(p, b);
    }
    const char* picturematch = samepicture(renderpath, baselinepath);
    unlink(baselinepath);
    unlink(renderpath);

    std::printf("orbitplot benchmark: one run of %d steps, %d rounds, platform %s\n", orbit::stepsPerRun, rounds,
                qPrintable(QGuiApplication::platformName()));
    std::printf("  %-44s %10s  %s\n", "", "best time", "ratio to its baseline: median in a round, of best times");
    runbaseline.print("baseline of a run: pacing, map, projection", runbaseline);
    canvasrunfigure.print("run on the canvas, no pumping", runbaseline);
    livefigure.print("live run in the shown window", runbaseline);
    walkbaseline.print("baseline of a render: map, projection", walkbaseline);
    renderwalkfigure.print("the walk of --render, its points drawn", walkbaseline);
    renderfigure.print("orbitplot --render, whole process", walkbaseline);
    std::printf("  input during a live run: median %.2f ms, worst %.2f ms to be handled\n", medianlatency,
                worstlatency);
    std::printf("  frames during a live run: at least %.0f a second\n", lowestfps);
    std::printf("  allocations during one run on the canvas: %ld\n", canvasallocations);
    std::printf("  resident memory: %.1f MiB after the first round, %.1f MiB after %d (%+.2f MiB)\n",
                residentafterfirst, residentafter, rounds, residentafter - residentafterfirst);
    std::printf("density render: %ld steps, %d rounds\n", densitysteps, densityrounds);
    densitybaseline.print("baseline of a render: map, projection", densitybaseline);
    densitywalkfigure.print("the walk, counted into the density array", densitybaseline);
    std::printf("  %-44s %.1f million steps a second\n", "", densitysteps / densitywalkfigure.best / 1e6);
    densityprocess.print("orbitplot --render --density, whole process", densitybaseline);
    colouredprocess.print("  with --colours magma --shade eqhist --gamma", densityprocess);
    depthprocess.print("  with --colour-by depth", densityprocess);
    std::printf("  allocations during a million counted steps: %ld\n", walkallocations);
    std::printf("whole processes against plain programs, in turn in each round: median [range] of wall time,\n"
                "peak memory and the ratio within a round\n");
    std::printf("  %d rounds of %d steps; the plain program's picture is %s\n", processrounds, orbit::stepsPerRun,
                picturematch);
    renderrow.print("orbitplot --render, whole process", "plain program without Qt, whole process",
                    "1.1x, 12 MiB");
    std::printf("  %d rounds of %ld steps\n", densityrounds, densitysteps);
    densityrow.print("orbitplot --render --density, whole process", "baseline of a render: map, projection",
                     "1.05x");
    return 0;
}
