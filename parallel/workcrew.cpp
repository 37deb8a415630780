#include "workcrew.h"

#include "shortnaps.h"

#include <chrono>
#include <system_error>
#include <utility>


namespace parallel {

namespace {

// A moment's pause of a thread that waits awake.
inline void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// How long an idle thread stays awake after a job: long enough to span
// the gaps between the jobs of one picture, short enough to cost nothing.
constexpr auto awakeAfterJob = std::chrono::microseconds(50);
// How long an idle thread of a crew held awake sleeps between looks.
constexpr auto heldNap = std::chrono::microseconds(50);

} // namespace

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
    m_ending.store(true, std::memory_order_relaxed);
    m_job.fetch_add(1, std::memory_order_release);
    m_job.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void WorkCrew::holdAwake()
{
    m_holds.fetch_add(1);
}

void WorkCrew::letSleep()
{
    m_holds.fetch_sub(1);
}

template <class Ready>
bool WorkCrew::awaitAwake(Ready&& ready) const
{
    const auto until = std::chrono::steady_clock::now() + awakeAfterJob;
    for (int spun = 1;; ++spun) {
        if (ready())
            return true;
        pause();
        if (spun % 256 != 0)
            continue;
        if (std::chrono::steady_clock::now() < until)
            continue;
        if (m_holds.load(std::memory_order_relaxed) == 0)
            return false;
        // Held, it naps: the core stays ready to run at once, and the
        // window's thread and the display's still find one free.
        std::this_thread::sleep_for(heldNap);
    }
}

void WorkCrew::run(int tasks, const std::function<void(int)>& each)
{
    m_task = &each;
    m_count = tasks;
    m_next.store(0, std::memory_order_relaxed);
    m_failed.store(false, std::memory_order_relaxed);
    m_working.store(int(m_helpers.size()), std::memory_order_relaxed);
    m_job.fetch_add(1, std::memory_order_release);
    m_job.notify_all();
    work();
    const auto allDone = [this] { return m_working.load(std::memory_order_acquire) == 0; };
    if (!awaitAwake(allDone))
        for (int left; (left = m_working.load(std::memory_order_acquire)) != 0;)
            m_working.wait(left, std::memory_order_acquire);
    m_task = nullptr;
    std::exception_ptr thrown;
    {
        const std::lock_guard lock(m_guard);
        thrown = std::exchange(m_thrown, nullptr);
    }
    if (thrown)
        std::rethrow_exception(thrown);
}

// Takes the job's tasks one after another until none is left.
void WorkCrew::work()
{
    const std::function<void(int)>& each = *m_task;
    while (!m_failed.load(std::memory_order_relaxed)) {
        const int mine = m_next.fetch_add(1, std::memory_order_relaxed);
        if (mine >= m_count)
            return;
        try {
            each(mine);
        } catch (...) {
            const std::lock_guard lock(m_guard);
            if (!m_thrown)
                m_thrown = std::current_exception();
            m_failed.store(true, std::memory_order_relaxed);
        }
    }
}

void WorkCrew::help()
{
    napPromptly(); // while held, its naps are short
    int done = 0;
    const auto offered = [&] { return m_job.load(std::memory_order_acquire) != done; };
    for (;;) {
        if (!awaitAwake(offered))
            while (m_job.load(std::memory_order_acquire) == done)
                m_job.wait(done, std::memory_order_acquire);
        if (m_ending.load(std::memory_order_relaxed))
            return;
        done = m_job.load(std::memory_order_acquire);
        work();
        if (m_working.fetch_sub(1, std::memory_order_acq_rel) == 1)
            m_working.notify_one();
    }
}

} // namespace parallel
