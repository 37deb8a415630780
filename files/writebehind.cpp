/*
 * Passes filled buffers from a caller to one writing thread through a single slot. m_hasPending
 * says whose m_pending is: the caller's while false, the writer's while true, and both sides tell
 * changes on the same condition variable. A failed write ends the thread, and its exception is
 * kept and thrown again from each later write() or finish().
 */
#include "writebehind.h"

#include <system_error>

namespace files {

namespace {

constexpr std::size_t writebackSize = std::size_t(32) << 20;

} // namespace

WriteBehind::WriteBehind(StreamedFile& target) : m_file(target)
{
    try {
        m_writer = std::thread([this] { writeLoop(); });
    } catch (const std::system_error&) {
        // No thread to be had: each write is made at once.
    }
}

// A buffer still pending is written before the thread ends, as writeLoop() looks at m_hasPending
// before it returns. A failure at this point reaches no one, so call finish() first to hear of it.
WriteBehind::~WriteBehind()
{
    if (!m_writer.joinable())
        return;
    {
        const std::lock_guard lock(m_handing);
        m_ending = true;
    }
    m_handed.notify_all();
    m_writer.join();
}

void WriteBehind::write(std::string& filled)
{
    if (!m_writer.joinable()) {
        writeOut(filled);
        filled.clear();
        return;
    }
    std::unique_lock lock(m_handing);
    m_handed.wait(lock, [this] { return !m_hasPending || m_failure; });
    rethrowFailure();
    // The buffers change places: the emptied one keeps its capacity.
    m_pending.swap(filled);
    filled.clear();
    m_hasPending = true;
    lock.unlock();
    m_handed.notify_all();
}

void WriteBehind::finish()
{
    if (!m_writer.joinable())
        return;
    std::unique_lock lock(m_handing);
    m_handed.wait(lock, [this] { return !m_hasPending || m_failure; });
    rethrowFailure();
}

void WriteBehind::rethrowFailure()
{
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void WriteBehind::writeOut(const std::string& bytes)
{
    m_file.write(bytes);
    m_sinceWriteback += bytes.size();
    if (m_sinceWriteback >= writebackSize) {
        m_file.startWriteback();
        m_sinceWriteback = 0;
    }
}

void WriteBehind::writeLoop()
{
    std::unique_lock lock(m_handing);
    for (;;) {
        m_handed.wait(lock, [this] { return m_hasPending || m_ending; });
        if (!m_hasPending)
            return;
        lock.unlock();
        std::exception_ptr failed;
        try {
            // Written unlocked, so the caller can fill its next buffer meanwhile; write() leaves
            // m_pending alone while m_hasPending is true.
            writeOut(m_pending);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (failed) {
            m_failure = failed;
            m_handed.notify_all();
            return;
        }
        m_hasPending = false;
        m_handed.notify_all();
    }
}

} // namespace files
