#include "frameworker.h"

#include "navigation.h"

#include "render/drawwalk.h"

#include "orbit/runtimefault.h"

#include <chrono>
#include <exception>
#include <new>

namespace explore {

namespace {

// Thrown through a drawing to call it off.
struct calledoff {};

} // namespace

frameworker::frameworker(const render::renderrequest& first, bool fit, delivery deliver, progress told, int threads)
    : steps(first.steps), skip(std::min(first.skip, first.steps)), deliver(std::move(deliver)), told(std::move(told)),
      maker(threads), current(first)
{
    current.fit = false;
    if (fit)
        pending.push_back({});
    else
        pending.push_back({[](const render::renderrequest& now) { return now; }});
    worker = std::thread([this] { work(); });
}

frameworker::~frameworker()
{
    {
        const std::lock_guard lock(guard);
        stopping = true;
    }
    wake.notify_all();
    worker.join();
}

void frameworker::ask(change changed)
{
    {
        const std::lock_guard lock(guard);
        pending.push_back({std::move(changed)});
    }
    wake.notify_all();
}

void frameworker::askfit()
{
    {
        const std::lock_guard lock(guard);
        pending.push_back({});
    }
    wake.notify_all();
}

void frameworker::work()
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
        }
    }
}

frameworker::made frameworker::make()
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
        if (!keepgoing())
            throw calledoff{};
    };
    made result;
    try {
        if (!kept && steps - skip <= keptstates::mostkept) {
            kept.emplace(steps, skip, [&](std::int64_t done) {
                if (told)
                    told(done, steps);
                const std::lock_guard lock(guard);
                return !stopping;
            });
            if (!kept->complete()) {
                kept.reset();
                throw calledoff{};
            }
        }
        std::vector<asked> changes;
        {
            const std::lock_guard lock(guard);
            changes.swap(pending);
        }
        for (const asked& each : changes) {
            if (each.changed)
                current = each.changed(current);
            else
                current = fittedto(current, kept ? maker.bounds(current, *kept)
                                                 : render::boundswalk(steps, skip, render::viewof(current), drawing));
            current.steps = steps;
            current.skip = skip;
            current.fit = false;
        }
        result.request = current;
        result.picture = kept ? maker.frame(current, *kept) : render::renderorbit(current, drawing);
    } catch (const orbit::runtimefault& fault) {
        result.request = current;
        result.failure = QString::fromStdString(fault.what());
    } catch (const std::bad_alloc&) {
        result.request = current;
        result.failure = QStringLiteral("Run-time error: not enough memory for the picture");
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace explore
