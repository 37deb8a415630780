#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace parallel {

// Frames made side by side by a crew of threads that stay for the whole
// animation, each with a maker of its own, and handed on in their order on
// the caller's thread. At most as many frames as the crew has threads are
// in hand at once, made or being made, so that their memory stays within
// what the crew was sized for. Where no thread can be started, the
// caller's thread makes each frame itself.
template <class Maker>
class FrameCrew {
public:
    using MakerFactory = std::function<std::unique_ptr<Maker>()>;

    // Up to `threads` threads, each making its maker on its own thread as
    // it starts, one after another, before any frame is made. The
    // caller's own maker is made first, on its thread. check() is called
    // after each thread has started; what it throws ends the crew's
    // threads and comes out here.
    FrameCrew(int threads, const MakerFactory& makeMaker, const std::function<void()>& check = {})
        : m_own(makeMaker())
    {
        m_threads.reserve(std::size_t(std::max(threads, 0)));
        try {
            for (int i = 0; i < threads; ++i) {
                if (!startOne(makeMaker))
                    break;
                if (check)
                    check();
            }
        } catch (...) {
            end();
            throw;
        }
    }

    ~FrameCrew() { end(); }

    FrameCrew(const FrameCrew&) = delete;
    FrameCrew& operator=(const FrameCrew&) = delete;

    // The threads that make frames: 1 where only the caller's does.
    int size() const { return std::max<int>(1, int(m_threads.size())); }

    // Hands use(k, make(maker, k)) on for k from first to last, in order,
    // on this thread. check() is called before each frame, on the thread
    // that makes it, and now and then while this thread waits; what it,
    // make() or use() throws stops the frames and comes out here once the
    // crew has put down the frames in hand.
    template <class Result, class Making, class Using>
    void run(int first, int last, Making make, Using use, const std::function<void()>& check)
    {
        if (m_threads.empty()) {
            for (int k = first; k <= last; ++k) {
                if (check)
                    check();
                use(k, make(*m_own, k));
            }
            return;
        }
        std::map<int, Result> made;
        const std::function<void(Maker&, int)> task = [&](Maker& maker, int k) {
            if (check)
                check();
            Result result = make(maker, k);
            const std::lock_guard lock(m_guard);
            made.emplace(k, std::move(result));
        };
        {
            const std::lock_guard lock(m_guard);
            m_task = &task;
            m_next = first;
            m_last = last;
            m_handed = first;
            m_stopped = false;
            m_thrown = nullptr;
        }
        m_changed.notify_all();
        try {
            for (int k = first; k <= last; ++k) {
                Result result = waitFor(k, made, check);
                use(k, std::move(result));
            }
        } catch (...) {
            putDown();
            throw;
        }
        putDown();
    }

private:
    void end()
    {
        {
            const std::lock_guard lock(m_guard);
            m_ending = true;
        }
        m_changed.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        m_threads.clear();
    }

    bool startOne(const MakerFactory& makeMaker)
    {
        // Told by the new thread whether its maker could be made.
        enum class Start { Waiting, Ready, Failed };
        Start start = Start::Waiting;
        try {
            m_threads.emplace_back([this, &makeMaker, &start] {
                std::unique_ptr<Maker> maker;
                try {
                    maker = makeMaker();
                } catch (...) {
                }
                {
                    const std::lock_guard lock(m_guard);
                    start = maker ? Start::Ready : Start::Failed;
                }
                m_changed.notify_all();
                if (maker)
                    work(*maker);
            });
        } catch (const std::system_error&) {
            return false; // the crew works with the threads it has
        } catch (const std::bad_alloc&) {
            return false;
        }
        std::unique_lock lock(m_guard);
        m_changed.wait(lock, [&] { return start != Start::Waiting; });
        if (start == Start::Ready)
            return true;
        lock.unlock();
        m_threads.back().join();
        m_threads.pop_back();
        return false;
    }

    // Takes frames until the crew ends.
    void work(Maker& maker)
    {
        std::unique_lock lock(m_guard);
        for (;;) {
            m_changed.wait(lock, [this] {
                return m_ending || (m_task && !m_stopped && m_next <= m_last && m_next < m_handed + size());
            });
            if (m_ending)
                return;
            const int k = m_next++;
            const std::function<void(Maker&, int)>& task = *m_task;
            ++m_busy;
            lock.unlock();
            try {
                task(maker, k);
            } catch (...) {
                lock.lock();
                if (!m_thrown)
                    m_thrown = std::current_exception();
                m_stopped = true;
                --m_busy;
                m_changed.notify_all();
                continue;
            }
            lock.lock();
            --m_busy;
            m_changed.notify_all();
        }
    }

    // Frame k once made, asking check() now and then meanwhile: a signal
    // cannot wake this thread.
    template <class Result>
    Result waitFor(int k, std::map<int, Result>& made, const std::function<void()>& check)
    {
        std::unique_lock lock(m_guard);
        for (;;) {
            if (m_thrown)
                std::rethrow_exception(m_thrown);
            if (const auto found = made.find(k); found != made.end()) {
                Result result = std::move(found->second);
                made.erase(found);
                m_handed = k + 1;
                lock.unlock();
                m_changed.notify_all();
                return result;
            }
            if (!m_changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_thrown || made.count(k); }) &&
                check) {
                lock.unlock();
                check();
                lock.lock();
            }
        }
    }

    // No frame begun after this, and those being made finished.
    void putDown()
    {
        std::unique_lock lock(m_guard);
        m_stopped = true;
        m_changed.wait(lock, [this] { return m_busy == 0; });
        m_task = nullptr;
    }

    std::unique_ptr<Maker> m_own;
    std::vector<std::thread> m_threads;
    std::mutex m_guard;
    std::condition_variable m_changed;
    // The frames on offer, guarded by m_guard.
    const std::function<void(Maker&, int)>* m_task = nullptr;
    int m_next = 0;
    int m_last = -1;
    int m_handed = 0;
    int m_busy = 0;
    bool m_stopped = false;
    bool m_ending = false;
    std::exception_ptr m_thrown;
};

} // namespace parallel
