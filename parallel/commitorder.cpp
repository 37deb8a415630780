/*
 * Lets writers through in frame order: placed() moves m_next past the unbroken run of finished
 * frames, and waitTurn() blocks until m_next reaches its frame.
 */
#include "commitorder.h"

#include "errors/errors.h"

#include <chrono>

namespace parallel {

void CommitOrder::waitTurn(int k, const std::function<void()>& check)
{
    std::unique_lock lock(m_guard);
    while (!m_givenUp && m_next < k) {
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return m_givenUp || m_next >= k; }) &&
            check) {
            // Released while check() runs, so that placed() and giveUp() are not held up.
            lock.unlock();
            check();
            lock.lock();
        }
    }
    if (m_givenUp) {
        if (check)
            check();
        throw orbitplot::Interrupted();
    }
}

void CommitOrder::placed(int k)
{
    {
        const std::lock_guard lock(m_guard);
        m_early.insert(k);
        // With m_next at 3 and frames 4 and 5 noted early, placing 3 moves it to 6.
        while (!m_early.empty() && *m_early.begin() <= m_next) {
            if (*m_early.begin() == m_next)
                ++m_next;
            m_early.erase(m_early.begin());
        }
    }
    m_changed.notify_all();
}

void CommitOrder::giveUp()
{
    {
        const std::lock_guard lock(m_guard);
        m_givenUp = true;
    }
    m_changed.notify_all();
}

} // namespace parallel
