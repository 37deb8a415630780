#include "workcrew.h"

#include <system_error>
#include <utility>

namespace parallel {

WorkCrew::WorkCrew(int threads)
{
    for (int i = 1; i < threads; ++i) {
        try {
            m_helpers.emplace_back([this] { help(); });
        } catch (const std::system_error&) {
            break; // the crew works with the threads it has
        }
    }
}

WorkCrew::~WorkCrew()
{
    {
        const std::lock_guard lock(m_guard);
        m_ending = true;
    }
    m_changed.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void WorkCrew::run(int tasks, const std::function<void(int)>& each)
{
    {
        const std::lock_guard lock(m_guard);
        m_task = &each;
        m_count = tasks;
        m_next = 0;
        m_thrown = nullptr;
        m_working = int(m_helpers.size());
        ++m_job;
    }
    m_changed.notify_all();
    work();
    std::unique_lock lock(m_guard);
    m_changed.wait(lock, [this] { return m_working == 0; });
    m_task = nullptr;
    if (m_thrown)
        std::rethrow_exception(std::exchange(m_thrown, nullptr));
}

// Takes the job's tasks one after another until none is left.
void WorkCrew::work()
{
    std::unique_lock lock(m_guard);
    while (m_next < m_count && !m_thrown) {
        const int mine = m_next++;
        const std::function<void(int)>& each = *m_task;
        lock.unlock();
        try {
            each(mine);
        } catch (...) {
            lock.lock();
            if (!m_thrown)
                m_thrown = std::current_exception();
            continue;
        }
        lock.lock();
    }
}

void WorkCrew::help()
{
    long done = 0;
    for (;;) {
        {
            std::unique_lock lock(m_guard);
            m_changed.wait(lock, [&] { return m_ending || m_job != done; });
            if (m_ending)
                return;
            done = m_job;
        }
        work();
        {
            const std::lock_guard lock(m_guard);
            --m_working;
        }
        m_changed.notify_all();
    }
}

} // namespace parallel
