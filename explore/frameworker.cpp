#include "frameworker.h"

#include "parallel/shortnaps.h"

#include "render/navigation.h"

#include "render/drawwalk.h"
#include "render/plan.h"
#include "render/progressivepicture.h"

#include "errors/errors.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <exception>
#include <new>
#include <system_error>


namespace explore {

namespace {

// Thrown through a drawing to call it off.
struct CalledOff : orbitplot::Interrupted {
    CalledOff() : Interrupted(0) {}
};

} // namespace

FrameWorker::FrameWorker(const render::RenderRequest& first, bool fit, Delivery onFrame, Progress onProgress,
                         int threads)
    : m_steps(first.steps), m_skip(render::Plan(first).skipped), m_deliver(std::move(onFrame)),
      m_told(std::move(onProgress)),
      m_maker(threads), m_current(first)
{
    m_current.fit = false;
    if (fit)
        m_pending.push_back({});
    else
        m_pending.push_back({[](const render::RenderRequest& now) { return now; }});
    try {
        m_worker = std::thread([this] { work(); });
    } catch (const std::system_error&) {
        scheduleHere();
    }
}

FrameWorker::~FrameWorker()
{
    m_held.store(false);
    {
        const std::lock_guard lock(m_guard);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_worker.joinable())
        m_worker.join();
}

void FrameWorker::ask(Change changed)
{
    {
        const std::lock_guard lock(m_guard);
        m_pending.push_back({std::move(changed)});
        m_asked.fetch_add(1, std::memory_order_release);
    }
    m_wake.notify_all();
    if (onCallersThread())
        scheduleHere();
}

void FrameWorker::askFit()
{
    {
        const std::lock_guard lock(m_guard);
        m_pending.push_back({});
        m_asked.fetch_add(1, std::memory_order_release);
    }
    m_wake.notify_all();
    if (onCallersThread())
        scheduleHere();
}

void FrameWorker::askWalk(const orbit::MapParameters& map, std::int64_t steps, std::int64_t skip)
{
    {
        const std::lock_guard lock(m_guard);
        m_walkAsked = Walk{map, steps, skip};
        // What wakes the worker, and calls off the picture being made.
        m_pending.push_back({[](const render::RenderRequest& now) { return now; }});
        m_asked.fetch_add(1, std::memory_order_release);
    }
    m_wake.notify_all();
    if (onCallersThread())
        scheduleHere();
}

void FrameWorker::holdAwake(bool held)
{
    if (m_held.exchange(held) == held)
        return;
    if (held)
        m_maker.holdAwake();
    else
        m_maker.letSleep();
}

void FrameWorker::stop()
{
    m_held.store(false);
    {
        const std::lock_guard lock(m_guard);
        m_stopping = true;
    }
    m_wake.notify_all();
}

void FrameWorker::scheduleHere()
{
    QMetaObject::invokeMethod(&m_here, [this] { workHere(); }, Qt::QueuedConnection);
}

void FrameWorker::workHere()
{
    // A change asked while a picture is made calls that one off; the
    // loop below then makes the next.
    if (m_makingHere)
        return;
    m_makingHere = true;
    const struct done {
        bool& making;
        ~done() { making = false; }
    } ending{m_makingHere};
    for (;;) {
        {
            const std::lock_guard lock(m_guard);
            if (m_stopping || m_pending.empty())
                return;
        }
        try {
            m_deliver(make());
        } catch (const CalledOff&) {
        }
    }
}

void FrameWorker::dispatchEvents()
{
    // The crew's other threads tell how far they have come too.
    if (!onCallersThread() || QThread::currentThread() != m_here.thread())
        return;
    // As often as a window's frames, so that it answers while it waits.
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastDispatch < std::chrono::milliseconds(20))
        return;
    QCoreApplication::processEvents();
    m_lastDispatch = std::chrono::steady_clock::now();
}

void FrameWorker::work()
{
    parallel::napPromptly(); // while a drag holds it, its naps are short
    long seen = 0;
    for (;;) {
        // Held, the next change is waited for awake, napping between
        // looks so that the core is free for the window's thread.
        for (int spun = 1; m_held.load(std::memory_order_relaxed) &&
                           m_asked.load(std::memory_order_acquire) == seen;
             ++spun) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
            if (spun % 256 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        {
            std::unique_lock lock(m_guard);
            m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            if (m_stopping)
                return;
            seen = m_asked.load(std::memory_order_relaxed);
        }
        try {
            m_deliver(make());
        } catch (const CalledOff&) {
            // Stopped, or a newer change asked for: the loop takes it.
        } catch (const std::bad_alloc&) {
            // Not even the picture's delivery could be had: the next
            // change tries again.
        }
    }
}

render::TwipsBounds FrameWorker::longBounds(const render::RenderRequest& view, std::int64_t upto)
{
    const auto sameAngles = [&view](const render::RenderRequest& other) {
        return other.theta == view.theta && other.phi == view.phi && other.rho == view.rho;
    };
    if (m_walkedBounds && m_walkedBounds->upto == upto && m_walkedBounds->theta == view.theta &&
        m_walkedBounds->phi == view.phi && m_walkedBounds->rho == view.rho)
        return m_walkedBounds->bounds;
    // Only a change of the angles calls it off: the changes asked after it
    // need the same bounds.
    const auto walking = [&](std::int64_t done, std::int64_t all) {
        if (m_told)
            m_told(Pass::Bounds, done, all);
        dispatchEvents();
        const std::lock_guard lock(m_guard);
        if (m_stopping)
            throw CalledOff{};
        for (const Asked& later : m_pending)
            if (later.changed && !sameAngles(later.changed(view)))
                throw CalledOff{};
    };
    const render::TwipsBounds bounds = render::boundsWalk(upto, m_skip, render::Plan(view).view, view.map, walking);
    m_walkedBounds = WalkedBounds{view.theta, view.phi, view.rho, upto, bounds};
    return bounds;
}

render::RenderRequest FrameWorker::changed(render::RenderRequest view, const std::vector<Asked>& changes,
                                           std::int64_t upto)
{
    for (const Asked& each : changes) {
        if (each.changed)
            view = each.changed(view);
        else
            view = render::fittedTo(view, m_kept ? m_maker.bounds(view, *m_kept) : longBounds(view, upto));
        view.steps = upto;
        view.skip = m_skip;
        view.fit = false;
    }
    return view;
}

void FrameWorker::walk(std::chrono::steady_clock::time_point start)
{
    m_kept.emplace(m_steps, m_skip, m_current.map);
    const auto notStopped = [&](std::int64_t done) {
        if (m_told)
            m_told(Pass::Keeping, done, m_steps);
        dispatchEvents();
        bool stopping = false;
        {
            const std::lock_guard lock(m_guard);
            stopping = m_stopping || m_walkAsked;
        }
        if (stopping)
            throw CalledOff{};
    };
    // Called off, the states walked so far are of no more use.
    const auto walkTo = [&](std::int64_t upto) {
        try {
            m_kept->walkTo(upto, notStopped);
        } catch (const CalledOff&) {
            m_kept.reset();
            throw;
        }
    };
    // A first part, shown at once as the picture of its steps: the rest of
    // the walk takes longer than a glance.
    const std::int64_t first = m_skip + std::max<std::int64_t>(1, (m_steps - m_skip) / 4);
    walkTo(first);
    if (!m_kept->complete()) {
        std::vector<Asked> changes;
        {
            const std::lock_guard lock(m_guard);
            changes = m_pending;
        }
        Made preview;
        preview.request = changed(m_current, changes, m_kept->walkedSteps());
        preview.picture = m_maker.frame(preview.request, *m_kept);
        preview.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_deliver(std::move(preview));
    }
    walkTo(m_steps);
}

picture::Image FrameWorker::growing(const render::RenderRequest& view, std::chrono::steady_clock::time_point start,
                                    const render::RenderProgress& drawing)
{
    // Too long to keep: walked afresh for the view, and shown as it grows
    // denser, each picture that of the steps walked so far, about four a
    // second; a newer change calls it off.
    render::ProgressivePicture picture(view);
    constexpr std::int64_t part = 8'000'000;
    for (;;) {
        const std::int64_t upto = std::min(m_steps, picture.stepsDone() + part);
        picture.walkTo(upto, [&](std::int64_t done) { drawing(done, m_steps); });
        if (picture.stepsDone() == m_steps)
            return picture.picture();
        Made sofar;
        sofar.request = view;
        sofar.request.steps = picture.stepsDone();
        sofar.request.skip = render::Plan(sofar.request).skipped;
        sofar.picture = picture.picture();
        sofar.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_deliver(std::move(sofar));
    }
}

FrameWorker::Made FrameWorker::make()
{
    const auto start = std::chrono::steady_clock::now();
    // The drawing goes on while nothing newer is asked for.
    const auto stillWanted = [this] {
        const std::lock_guard lock(m_guard);
        return !m_stopping && m_pending.empty();
    };
    const auto drawing = [&](std::int64_t done, std::int64_t all) {
        if (m_told)
            m_told(Pass::Drawing, done, all);
        dispatchEvents();
        if (!stillWanted())
            throw CalledOff{};
    };
    Made result;
    try {
        {
            const std::lock_guard lock(m_guard);
            if (m_walkAsked) {
                m_kept.reset();
                m_current.map = m_walkAsked->map;
                m_current.steps = m_walkAsked->steps;
                m_current.skip = m_walkAsked->skip;
                m_steps = m_current.steps;
                m_skip = render::Plan(m_current).skipped;
                m_current.skip = m_skip;
                m_walkAsked.reset();
            }
        }
        if (!m_kept && m_steps - m_skip <= render::KeptStates::mostKept)
            walk(start);
        std::vector<Asked> changes;
        {
            const std::lock_guard lock(m_guard);
            changes.swap(m_pending);
        }
        m_current = changed(m_current, changes, m_steps);
        result.request = m_current;
        result.picture = m_kept ? m_maker.frame(m_current, *m_kept) : growing(m_current, start, drawing);
    } catch (const CalledOff&) {
        throw;
    } catch (const orbitplot::Error& fault) {
        result.request = m_current;
        result.failure = QString::fromStdString(fault.what());
    } catch (const std::bad_alloc&) {
        result.request = m_current;
        result.failure = QString::fromStdString(orbitplot::OutOfMemory::message("for the picture"));
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace explore
