#include "threadlimit.h"

#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

namespace app {

int threadsAvailable(int most)
{
    // Each thread waits until all are tried, so that none ends and frees
    // its place for the next.
    std::mutex tried;
    std::condition_variable allTried;
    bool done = false;
    std::vector<std::thread> started;
    started.reserve(std::size_t(most));
    for (int i = 0; i < most; ++i) {
        try {
            started.emplace_back([&] {
                std::unique_lock lock(tried);
                allTried.wait(lock, [&] { return done; });
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    {
        const std::lock_guard lock(tried);
        done = true;
    }
    allTried.notify_all();
    for (std::thread& thread : started)
        thread.join();
    return int(started.size());
}

namespace {

constexpr std::size_t drawingStack = 512 * 1024;

void* endsAtOnce(void*)
{
    return nullptr;
}

// Whether a thread with a stack of `bytes` can be started now. One that
// started and ended leaves its stack to the next thread of that size.
bool threadCanStart(std::size_t bytes)
{
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    const bool started = ::pthread_attr_setstacksize(&attributes, bytes) == 0 &&
                         ::pthread_create(&thread, &attributes, endsAtOnce, nullptr) == 0;
    ::pthread_attr_destroy(&attributes);
    if (started)
        ::pthread_join(thread, nullptr);
    return started;
}

} // namespace

int keepDrawingThreads(int most)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setStackSize(uint(drawingStack));
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(std::max(1, most));
    // The pool cannot tell a thread that failed to start: it would count
    // it as busy for ever, never run what it was given, and the pool's end
    // would wait for it. So each is handed out only once a thread of its
    // size has just started. Each waits until all are handed out, so that
    // each takes a thread of its own; the wait is shared, and outlives
    // this call, for a thread that comes late.
    const auto allHandedOut = std::make_shared<QSemaphore>();
    int started = 0;
    while (started < most && threadCanStart(drawingStack)) {
        pool->start([allHandedOut] { allHandedOut->acquire(); });
        ++started;
    }
    allHandedOut->release(started);
    // No more are started later, when they might not be had.
    pool->setMaxThreadCount(std::max(1, started));
    return started;
}

} // namespace app
