#include "workcrew.h"

#include <system_error>
#include <utility>

namespace parallel {

workcrew::workcrew(int threads)
{
    for (int i = 1; i < threads; ++i) {
        try {
            helpers.emplace_back([this] { help(); });
        } catch (const std::system_error&) {
            break; // the crew works with the threads it has
        }
    }
}

workcrew::~workcrew()
{
    {
        const std::lock_guard lock(guard);
        ending = true;
    }
    changed.notify_all();
    for (std::thread& helper : helpers)
        helper.join();
}

void workcrew::run(int tasks, const std::function<void(int)>& each)
{
    {
        const std::lock_guard lock(guard);
        task = &each;
        count = tasks;
        next = 0;
        thrown = nullptr;
        working = int(helpers.size());
        ++job;
    }
    changed.notify_all();
    work();
    std::unique_lock lock(guard);
    changed.wait(lock, [this] { return working == 0; });
    task = nullptr;
    if (thrown)
        std::rethrow_exception(std::exchange(thrown, nullptr));
}

// Takes the job's tasks one after another until none is left.
void workcrew::work()
{
    std::unique_lock lock(guard);
    while (next < count && !thrown) {
        const int mine = next++;
        const std::function<void(int)>& each = *task;
        lock.unlock();
        try {
            each(mine);
        } catch (...) {
            lock.lock();
            if (!thrown)
                thrown = std::current_exception();
            continue;
        }
        lock.lock();
    }
}

void workcrew::help()
{
    long done = 0;
    for (;;) {
        {
            std::unique_lock lock(guard);
            changed.wait(lock, [&] { return ending || job != done; });
            if (ending)
                return;
            done = job;
        }
        work();
        {
            const std::lock_guard lock(guard);
            --working;
        }
        changed.notify_all();
    }
}

} // namespace parallel
