// Prints how fast the explorer answers: its first picture after start, the
// time from each move of a scripted drag to its exact 2,000,000-point frame
// on the screen (median and 95th percentile), with density shading off and
// on, the longest the window's thread left an event waiting meanwhile, and
// its memory over a thousand redraws.

#include "window/explorerwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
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

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != timedevent::kind)
            return QObject::event(event);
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

struct dragfigures {
    std::vector<double> latencies;
};

// A drag of 100 moves, each waited for until its frame is painted.
dragfigures drag(window::ExplorerWindow& explorer, paintclock& paints)
{
    QWidget* view = explorer.centralWidget();
    dragfigures figures;
    QPointF at(400, 400);
    QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    for (int move = 0; move < 100; ++move) {
        at += QPointF(move % 2 ? 3 : -2, 1);
        settle(explorer);
        const int shown = explorer.framesShown();
        const auto sent = clocktype::now();
        QMouseEvent moved(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &moved);
        until([&] { return paints.painted > shown; });
        figures.latencies.push_back(msbetween(sent, paints.last));
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &release);
    return figures;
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
    const dragfigures plain = drag(explorer, paints);
    QKeyEvent density(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier);
    QApplication::sendEvent(&explorer, &density);
    const dragfigures shaded = drag(explorer, paints);
    posting = false;
    poster.join();
    QApplication::processEvents();

    // A thousand redraws, the view turned to and fro.
    const double before = residentmib();
    for (int redraw = 0; redraw < 1000; ++redraw) {
        const int shown = explorer.framesShown();
        QKeyEvent turn(QEvent::KeyPress, redraw % 2 ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
        QApplication::sendEvent(&explorer, &turn);
        until([&] { return explorer.framesShown() > shown; });
    }
    const double after = residentmib();

    const QSize size = explorer.frame().size();
    std::printf("explorer benchmark: %d x %d pixels, 2000000 steps, %u threads, platform %s\n", size.width(),
                size.height(), QThread::idealThreadCount(), qPrintable(QGuiApplication::platformName()));
    std::printf("  first picture after start: %.0f ms (of the first quarter of the steps); of them all: %.0f ms\n",
                first, whole);
    std::printf("  a drag of 100 moves, each move to its exact frame on the screen:\n");
    std::printf("    %-28s median %5.1f ms, 95th percentile %5.1f ms\n", "plain", percentile(plain.latencies, 0.5),
                percentile(plain.latencies, 0.95));
    std::printf("    %-28s median %5.1f ms, 95th percentile %5.1f ms\n", "density shading",
                percentile(shaded.latencies, 0.5), percentile(shaded.latencies, 0.95));
    std::printf("  the window's thread kept an event waiting at most %.1f ms\n", noter.longest);
    std::printf("  resident memory: %.1f MiB before a thousand redraws, %.1f MiB after (%+.1f MiB)\n", before, after,
                after - before);
    return 0;
}
