#include "threadlimit.h"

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

} // namespace app
