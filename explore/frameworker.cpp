#include "frameworker.h"

#include "render/navigation.h"

#include "render/drawwalk.h"
#include "render/progressivepicture.h"

#include "errors/errors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <chrono>
#include <exception>
#include <new>
#include <system_error>

namespace explore {

namespace {

// Thrown through a drawing to call it off.
struct calledoff : orbitplot::Interrupted {
    calledoff() : Interrupted(0) {}
};

} // namespace

FrameWorker::FrameWorker(const render::RenderRequest& first, bool fit, Delivery onFrame, Progress onProgress,
                         int threads)
    : steps(first.steps), skip(render::skippedSteps(first)), deliver(std::move(onFrame)),
      told(std::move(onProgress)),
      maker(threads), current(first)
{
    current.fit = false;
    if (fit)
        pending.push_back({});
    else
        pending.push_back({[](const render::RenderRequest& now) { return now; }});
    try {
        worker = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        scheduleHere();
    }
}

FrameWorker::~FrameWorker()
{
    {
        const std::lock_guard lock(guard);
        stopping = true;
    }
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

void FrameWorker::ask(Change changed)
{
    {
        const std::lock_guard lock(guard);
        pending.push_back({std::move(changed)});
    }
    wake.notify_all();
    if (onCallersThread())
        scheduleHere();
}

void FrameWorker::askFit()
{
    {
        const std::lock_guard lock(guard);
        pending.push_back({});
    }
    wake.notify_all();
    if (onCallersThread())
        scheduleHere();
}

void FrameWorker::stop()
{
    {
        const std::lock_guard lock(guard);
        stopping = true;
    }
    wake.notify_all();
}

void FrameWorker::scheduleHere()
{
    QMetaObject::invokeMethod(&here, [this] { workHere(); }, Qt::QueuedConnection);
}

void FrameWorker::workHere()
{
    // A change asked while a picture is made calls that one off; the
    // loop below then makes the next.
    if (makingHere)
        return;
    makingHere = true;
    const struct done {
        bool& making;
        ~done() { making = false; }
    } ending{makingHere};
    for (;;) {
        {
            const std::lock_guard lock(guard);
            if (stopping || pending.empty())
                return;
        }
        try {
            deliver(make());
        } catch (const calledoff&) {
        }
    }
}

void FrameWorker::dispatchEvents()
{
    // The crew's other threads tell how far they have come too.
    if (!onCallersThread() || QThread::currentThread() != here.thread())
        return;
    // As often as a window's frames, so that it answers while it waits.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastDispatch < std::chrono::milliseconds(20))
        return;
    QCoreApplication::processEvents();
    lastDispatch = std::chrono::steady_clock::now();
}

void FrameWorker::work()
{
    for (;;) {
        {
            std::unique_lock lock(guard);
            wake.wait(lock, [this] { return stopping || !pending.empty(); });
            if (stopping)
                return;
        }
        try {
            deliver(make());
        } catch (const calledoff&) {
            // Stopped, or a newer change asked for: the loop takes it.
        } catch (const std::bad_alloc&) {
            // Not even the picture's delivery could be had: the next
            // change tries again.
        }
    }
}

render::RenderRequest FrameWorker::changed(render::RenderRequest view, const std::vector<Asked>& changes,
                                           std::int64_t upto, const render::RenderProgress& drawing)
{
    for (const Asked& each : changes) {
        if (each.changed)
            view = each.changed(view);
        else
            view = render::fittedTo(view, kept ? maker.bounds(view, *kept)
                                       : render::boundsWalk(upto, skip, render::viewOf(view), drawing));
        view.steps = upto;
        view.skip = skip;
        view.fit = false;
    }
    return view;
}

void FrameWorker::walk(std::chrono::steady_clock::time_point start)
{
    kept.emplace(steps, skip);
    const auto notstopped = [&](std::int64_t done) {
        if (told)
            told(done, steps);
        dispatchEvents();
        const std::lock_guard lock(guard);
        return !stopping;
    };
    // A first part, shown at once as the picture of its steps: the rest of
    // the walk takes longer than a glance.
    const std::int64_t first = skip + std::max<std::int64_t>(1, (steps - skip) / 4);
    if (kept->walkto(first, notstopped) && !kept->complete()) {
        std::vector<Asked> changes;
        {
            const std::lock_guard lock(guard);
            changes = pending;
        }
        Made preview;
        preview.request = changed(current, changes, kept->walkedSteps(), {});
        preview.picture = maker.frame(preview.request, *kept);
        preview.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        deliver(std::move(preview));
    }
    if (!kept->walkto(steps, notstopped)) {
        kept.reset();
        throw calledoff{};
    }
}

QImage FrameWorker::growing(const render::RenderRequest& view, std::chrono::steady_clock::time_point start,
                            const render::RenderProgress& drawing)
{
    // Too long to keep: walked afresh for the view, and shown as it grows
    // denser, each picture that of the steps walked so far, about four a
    // second; a newer change calls it off.
    render::ProgressivePicture picture(view);
    constexpr std::int64_t part = 8'000'000;
    for (;;) {
        const std::int64_t upto = std::min(steps, picture.stepsdone() + part);
        if (!picture.walkto(upto, [&](std::int64_t done) {
                drawing(done, steps);
                return true;
            }))
            throw calledoff{};
        if (picture.stepsdone() == steps)
            return picture.picture();
        Made sofar;
        sofar.request = view;
        sofar.request.steps = picture.stepsdone();
        sofar.request.skip = std::min(skip, sofar.request.steps);
        sofar.picture = picture.picture();
        sofar.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        deliver(std::move(sofar));
    }
}

FrameWorker::Made FrameWorker::make()
{
    const auto start = std::chrono::steady_clock::now();
    // The drawing goes on while nothing newer is asked for.
    const auto keepgoing = [this] {
        const std::lock_guard lock(guard);
        return !stopping && pending.empty();
    };
    const auto drawing = [&](std::int64_t done, std::int64_t all) {
        if (told)
            told(done, all);
        dispatchEvents();
        if (!keepgoing())
            throw calledoff{};
    };
    Made result;
    try {
        if (!kept && steps - skip <= render::KeptStates::mostKept)
            walk(start);
        std::vector<Asked> changes;
        {
            const std::lock_guard lock(guard);
            changes.swap(pending);
        }
        current = changed(current, changes, steps, drawing);
        result.request = current;
        result.picture = kept ? maker.frame(current, *kept) : growing(current, start, drawing);
    } catch (const calledoff&) {
        throw;
    } catch (const orbitplot::Error& fault) {
        result.request = current;
        result.failure = QString::fromStdString(fault.what());
    } catch (const std::bad_alloc&) {
        result.request = current;
        result.failure = QString::fromStdString(orbitplot::OutOfMemory::message("for the picture"));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace explore
