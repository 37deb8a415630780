// Prints how fast the explorer answers: its first picture after start;
// then, in paired rounds, the time from a move of a scripted drag to its
// exact 2,000,000-point frame on the screen, with density shading off and
// on, beside what one projection of the kept states over every core takes
// in the same round, and the phases between: the frame maker's frame (the
// projection, then the bands, their shading and the picture), the worker's
// make as the window was told it, the event's way to the worker and the
// picture's back, and the paint. Each round's figure is the median of its
// samples; printed are the median over the rounds and their range. Then
// the longest the window's thread left an event waiting meanwhile, and its
// memory over a thousand redraws. Last, in paired rounds, a parameter's
// slider moved one step: the time to the first picture of the new orbit
// and to the whole of it, beside one walk of that orbit and one
// projection of it over the cores.

#include "window/explorerwindow.h"
#include "window/parameterpanel.h"

#include "render/framemaker.h"
#include "render/keptstates.h"
#include "render/plan.h"
#include "render/projection.h"

#include "parallel/workcrew.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSlider>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using clocktype = std::chrono::steady_clock;

double msbetween(clocktype::time_point from, clocktype::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

double median(const std::vector<double>& values)
{
    return percentile(values, 0.5);
}

template <class Timed>
double timedMs(Timed&& timed)
{
    const auto from = clocktype::now();
    timed();
    return msbetween(from, clocktype::now());
}

double residentmib()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Notes when each frame of the explorer is first painted.
class paintclock : public QObject {
public:
    explicit paintclock(const window::ExplorerWindow& watched) : explorer(watched) {}

    clocktype::time_point last; // when the frame `painted` was first painted
    int painted = 0;
    clocktype::time_point whole; // when the first frame of every step was
    bool wholeseen = false;

    // When the first frame of the orbit of `awaited` was painted, and its
    // first of every step.
    orbit::MapParameters awaited;
    clocktype::time_point awaitedFirst, awaitedWhole;
    bool awaitedPart = false, awaitedAll = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && explorer.framesShown() > painted) {
            last = clocktype::now();
            painted = explorer.framesShown();
            if (!wholeseen && explorer.shownRequest().steps == 2'000'000) {
                whole = last;
                wholeseen = true;
            }
            if (explorer.shownRequest().map == awaited) {
                if (!awaitedPart) {
                    awaitedFirst = last;
                    awaitedPart = true;
                }
                if (!awaitedAll && explorer.shownRequest().steps == 2'000'000) {
                    awaitedWhole = last;
                    awaitedAll = true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    const window::ExplorerWindow& explorer;
};

// An event posted from another thread, which notes how long it waited.
class timedevent : public QEvent {
public:
    static const QEvent::Type kind;
    explicit timedevent(clocktype::time_point postedAt) : QEvent(kind), posted(postedAt) {}
    clocktype::time_point posted;
};
const QEvent::Type timedevent::kind = QEvent::Type(QEvent::registerEventType());

class waitnoter : public QObject {
public:
    double longest = 0;
    bool noting = true; // not while the benchmark itself holds the thread

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != timedevent::kind)
            return QObject::event(event);
        if (noting)
            longest = std::max(longest, msbetween(static_cast<timedevent*>(event)->posted, clocktype::now()));
        return true;
    }
};

// Runs the event loop until `done`, or ten seconds.
template <class condition>
void until(condition&& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents);
}

// Until no frame has come for 50 ms: every change asked for is shown.
void settle(const window::ExplorerWindow& explorer)
{
    for (int seen = -1; seen != explorer.framesShown();) {
        seen = explorer.framesShown();
        QElapsedTimer quiet;
        quiet.start();
        until([&] { return quiet.elapsed() > 50; });
    }
}

struct DragFigures {
    std::vector<double> latencies; // each move to its frame painted
    std::vector<double> made;      // the worker's make of that frame
};

// A drag of `moves` moves, each waited for until its frame is painted.
DragFigures drag(window::ExplorerWindow& explorer, paintclock& paints, int moves)
{
    QWidget* view = explorer.centralWidget();
    DragFigures figures;
    QPointF at(400, 400);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    for (int move = 0; move < moves; ++move) {
        at += QPointF(move % 2 ? 3 : -2, 1);
        settle(explorer);
        const int shown = explorer.framesShown();
        const auto sent = clocktype::now();
        QMouseEvent moved(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &moved);
        until([&] { return paints.painted > shown; });
        figures.latencies.push_back(msbetween(sent, paints.last));
        figures.made.push_back(explorer.frameSeconds() * 1000);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    return figures;
}

// The kept states' points for a request's view, as the frame maker
// projects them: the baseline that a frame is held against.
class Projection {
public:
    explicit Projection(int threads) : m_crew(threads) {}

    double timeMs(const render::RenderRequest& request, const render::KeptStates& kept)
    {
        const render::Plan plan(request);
        const std::span<const orbit::Point3> states = kept.states();
        m_at.resize(states.size());
        m_values.resize(plan.carried != render::Carrying::Nothing ? states.size() : 0);
        return timedMs([&] {
            const int slices = std::max(1, std::min(4 * m_crew.size(), int(states.size() >> 14)));
            m_crew.run(slices, [&](int slice) {
                const std::size_t first = states.size() * std::size_t(slice) / std::size_t(slices);
                const std::size_t end = states.size() * std::size_t(slice + 1) / std::size_t(slices);
                render::projectStates(states.subspan(first, end - first), kept.skip() + 1 + std::int64_t(first),
                                      plan.view, plan.turns, plan.carried, m_at.data() + first,
                                      m_values.empty() ? nullptr : m_values.data() + first);
            });
        });
    }

private:
    parallel::WorkCrew m_crew;
    std::vector<orbit::TwipsPoint> m_at;
    std::vector<double> m_values;
};

// The median of `values` and their range.
void printSpread(const char* what, const std::vector<double>& values, const char* unit = "ms")
{
    const auto [least, most] = std::minmax_element(values.begin(), values.end());
    std::printf("    %-34s  %7.2f %-2s [%7.2f - %7.2f]\n", what, median(values), unit, *least, *most);
}

// One round's figures for one shading, each the median of its samples.
struct RoundFigures {
    double projection = 0;
    double frame = 0;
    double made = 0;
    double handing = 0; // a move's way to the worker and its frame's back
    double paint = 0;
    double latency = 0;
};

// The median over the rounds of one figure, and its range.
void printFigure(const char* what, const std::vector<RoundFigures>& plain, const std::vector<RoundFigures>& shaded,
                 double RoundFigures::*figure, const char* unit = "ms")
{
    std::printf("    %-34s", what);
    for (const std::vector<RoundFigures>* rounds : {&plain, &shaded}) {
        std::vector<double> values;
        for (const RoundFigures& round : *rounds)
            values.push_back(round.*figure);
        const auto [least, most] = std::minmax_element(values.begin(), values.end());
        std::printf("  %6.2f %-2s [%6.2f - %6.2f]", median(values), unit, *least, *most);
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const auto started = clocktype::now();
    window::ExplorerWindow explorer({}, true);
    paintclock paints(explorer);
    explorer.centralWidget()->installEventFilter(&paints);
    explorer.resize(1520, 1130);
    explorer.show();
    until([&] { return paints.painted > 0; });
    const double first = msbetween(started, paints.last);
    until([&] { return paints.wholeseen; });
    const double whole = msbetween(started, paints.whole);
    // The window manager's sizes, and the fits they bring, settle.
    settle(explorer);

    // The states the window's worker keeps, kept again for the baseline
    // and the frame maker's figures.
    const render::RenderRequest startView = explorer.shownRequest();
    render::KeptStates kept(startView.steps, render::skippedSteps(startView));
    kept.walkTo(startView.steps, [](std::int64_t) { return true; });
    const int threads = std::max(1, QThread::idealThreadCount());
    Projection projection(threads);
    render::FrameMaker maker(threads);

    // Meanwhile, an event posted every millisecond notes how long the
    // window's thread kept it waiting.
    waitnoter noter;
    std::atomic<bool> posting{true};
    std::thread poster([&] {
        while (posting) {
            QCoreApplication::postEvent(&noter, new timedevent(clocktype::now()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    constexpr int rounds = 5;
    constexpr int samples = 15;
    constexpr int moves = 30;
    std::vector<RoundFigures> plain, shaded;
    std::vector<double> allPlain, allShaded;
    for (int round = 0; round < rounds; ++round) {
        for (const bool density : {false, true}) {
            if (explorer.shownRequest().density != density) {
                QKeyEvent toggle(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier);
                QApplication::sendEvent(&explorer, &toggle);
                settle(explorer);
            }
            RoundFigures figures;
            const DragFigures dragged = drag(explorer, paints, moves);
            settle(explorer);
            const render::RenderRequest now = explorer.shownRequest();
            std::vector<double> projected, framed, painted, handed;
            noter.noting = false;
            for (int sample = 0; sample < samples; ++sample) {
                projected.push_back(projection.timeMs(now, kept));
                framed.push_back(timedMs([&] { maker.frame(now, kept); }));
                painted.push_back(timedMs([&] { explorer.centralWidget()->repaint(); }));
            }
            QApplication::processEvents();
            noter.noting = true;
            for (std::size_t i = 0; i < dragged.latencies.size(); ++i)
                handed.push_back(dragged.latencies[i] - dragged.made[i]);
            figures.projection = median(projected);
            figures.frame = median(framed);
            figures.made = median(dragged.made);
            figures.handing = median(handed);
            figures.paint = median(painted);
            figures.latency = median(dragged.latencies);
            (density ? shaded : plain).push_back(figures);
            std::vector<double>& all = density ? allShaded : allPlain;
            all.insert(all.end(), dragged.latencies.begin(), dragged.latencies.end());
        }
    }
    posting = false;
    poster.join();
    QApplication::processEvents();

    // A thousand redraws, the view turned to and fro, after a few that
    // give the worker the pictures it keeps.
    const auto redraw = [&](int redraws) {
        for (int each = 0; each < redraws; ++each) {
            const int shown = explorer.framesShown();
            QKeyEvent turn(QEvent::KeyPress, each % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
            QApplication::sendEvent(&explorer, &turn);
            until([&] { return explorer.framesShown() > shown; });
        }
    };
    redraw(20);
    const double before = residentmib();
    std::vector<double> along;
    for (int quarter = 0; quarter < 4; ++quarter) {
        redraw(250);
        along.push_back(residentmib() - before);
    }
    const double after = residentmib();

    // A parameter's slider moved one step, to and fro, through the panel's
    // own call path; each round's baseline is a plain walk of the new
    // orbit's 2,000,000 steps, as the worker keeps them, and one projection
    // of them over the cores.
    constexpr int changes = 9;
    auto* slider = explorer.findChild<window::ParameterPanel*>()->findChild<QSlider*>(QStringLiteral("gainSlider"));
    const int middle = slider->value();
    std::vector<double> toFirst, toWhole, walked, baseline, ratio;
    for (int change = 0; change < changes; ++change) {
        settle(explorer);
        const int position = middle + (change % 2 ? 1 : -1);
        orbit::MapParameters next = explorer.findChild<window::ParameterPanel*>()->map();
        orbit::parameterAt(next, *orbit::parameterIndex("gain")) = window::ParameterPanel::valueAt(
            *orbit::parameterIndex("gain"), position);
        render::RenderRequest nextView = explorer.shownRequest();
        nextView.map = next;
        nextView.steps = 2'000'000;
        const auto baselineMs = [&] {
            render::KeptStates walk(nextView.steps, render::skippedSteps(nextView), next);
            const double walkMs = timedMs([&] { walk.walkTo(nextView.steps, [](std::int64_t) { return true; }); });
            walked.push_back(walkMs);
            return walkMs + projection.timeMs(nextView, walk);
        };
        // The baseline before the change in even rounds, after it in odd.
        double plainMs = change % 2 ? 0 : baselineMs();
        paints.awaited = next;
        paints.awaitedPart = paints.awaitedAll = false;
        const auto moved = clocktype::now();
        slider->setValue(position);
        until([&] { return paints.awaitedAll; });
        if (!paints.awaitedAll) {
            std::fprintf(stderr, "explorer benchmark: the orbit of a moved slider was not shown\n");
            return 1;
        }
        toFirst.push_back(msbetween(moved, paints.awaitedFirst));
        toWhole.push_back(msbetween(moved, paints.awaitedWhole));
        settle(explorer);
        if (change % 2)
            plainMs = baselineMs();
        baseline.push_back(plainMs);
        ratio.push_back(toWhole.back() / plainMs);
    }

    const QSize size = explorer.frame().size();
    std::printf("explorer benchmark: %d x %d pixels, 2000000 steps, %u threads, platform %s\n", size.width(),
                size.height(), QThread::idealThreadCount(), qPrintable(QGuiApplication::platformName()));
    std::printf("  first picture after start: %.0f ms (of the first quarter of the steps); of them all: %.0f ms\n",
                first, whole);
    std::printf("  %d paired rounds of %d drag moves and %d samples of each phase; a round's median, then the\n"
                "  median over the rounds [their range]:\n",
                rounds, moves, samples);
    std::printf("    %-34s  %-29s  %-29s\n", "", "plain", "density shading");
    printFigure("projection of the kept states", plain, shaded, &RoundFigures::projection);
    printFigure("the frame maker's whole frame", plain, shaded, &RoundFigures::frame);
    for (std::vector<RoundFigures>* each : {&plain, &shaded})
        for (RoundFigures& round : *each)
            round.frame -= round.projection;
    printFigure("  after the projection", plain, shaded, &RoundFigures::frame);
    printFigure("the worker's make of a drag frame", plain, shaded, &RoundFigures::made);
    printFigure("move to worker, frame to window", plain, shaded, &RoundFigures::handing);
    printFigure("paint and present", plain, shaded, &RoundFigures::paint);
    printFigure("drag move to its exact frame", plain, shaded, &RoundFigures::latency);
    for (std::vector<RoundFigures>* each : {&plain, &shaded})
        for (RoundFigures& round : *each)
            round.latency /= round.projection;
    printFigure("  against the projection", plain, shaded, &RoundFigures::latency, "x");
    std::printf("    %-34s  %6.2f ms %24s%6.2f ms\n", "95th percentile of all the moves", percentile(allPlain, 0.95),
                "", percentile(allShaded, 0.95));
    std::printf("  the window's thread kept an event waiting at most %.1f ms\n", noter.longest);
    std::printf("  resident memory: %.1f MiB before a thousand redraws, %.1f MiB after (%+.1f MiB; after each 250: "
                "%+.1f, %+.1f, %+.1f, %+.1f)\n",
                before, after, after - before, along[0], along[1], along[2], along[3]);
    std::printf("  %d paired rounds of the slider of gain moved one step, to and fro:\n", changes);
    printSpread("move to the new orbit's first frame", toFirst);
    printSpread("move to its whole orbit shown", toWhole);
    printSpread("one walk of the new orbit", walked);
    printSpread("one walk and one projection", baseline);
    printSpread("  the whole orbit against them", ratio, "x");
    return 0;
}
