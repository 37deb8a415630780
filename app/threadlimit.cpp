#include "threadlimit.h"

#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThreadPool>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace app {

int threadsavailable(int most)
{
    // Each thread waits until all are tried, so that none ends and frees
    // its place for the next.
    std::mutex tried;
    std::condition_variable alltried;
    bool done = false;
    std::vector<std::thread> started;
    started.reserve(std::size_t(most));
    for (int i = 0; i < most; ++i) {
        try {
            started.emplace_back([&] {
                std::unique_lock lock(tried);
                alltried.wait(lock, [&] { return done; });
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    {
        const std::lock_guard lock(tried);
        done = true;
    }
    alltried.notify_all();
    for (std::thread& thread : started)
        thread.join();
    return int(started.size());
}

int keepdrawingthreads(int most)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setStackSize(512 * 1024);
    pool->setExpiryTimeout(-1);
    pool->setMaxThreadCount(most);
    // A task each, which waits until all have been handed out, so that
    // each takes a thread of its own. A task given to a thread that could
    // not start never runs; the wait for it gives up.
    QSemaphore running, released, finished;
    for (int i = 0; i < most; ++i)
        pool->start([&] {
            running.release();
            released.acquire();
            finished.release();
        });
    int started = 0;
    QDeadlineTimer deadline(2000);
    while (started < most && running.tryAcquire(1, int(deadline.remainingTime())))
        ++started;
    released.release(started);
    finished.acquire(started);
    return started;
}

} // namespace app
