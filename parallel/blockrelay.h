#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>

namespace parallel {

// The items of a walk (its points, or its states), handed to a thread of
// their own: the walk only notes them, in blocks, and the other thread does
// what each one needs (finding its pixel, counting or drawing it) while
// the walk goes on. One block is filled while the other is taken. Where no
// thread can be had, each block is taken on the walking thread as it fills.
template <class item>
class blockrelay {
public:
    // Called with each block of items, in the order they were noted, on
    // the relay's thread. It must not throw.
    using taker = std::function<void(std::span<const item> items)>;

    // Unthreaded, each block is taken on the noting thread as it fills:
    // for a walk whose points are taken on several threads already.
    explicit blockrelay(taker onBlock, bool threaded = true) : take(std::move(onBlock))
    {
        if (!threaded)
            return;
        try {
            relay = std::thread([this] { takeblocks(); });
        } catch (const std::system_error&) {
            // No thread to be had (a limit on threads, or on memory for a
            // stack): the walking thread takes each block itself.
        }
    }

    ~blockrelay()
    {
        if (!relay.joinable())
            return;
        {
            const std::lock_guard lock(handing);
            ending = true;
        }
        handed.notify_all();
        relay.join();
    }

    blockrelay(const blockrelay&) = delete;
    blockrelay& operator=(const blockrelay&) = delete;

    void add(const item& noted)
    {
        if (filling->count == blocksize) [[unlikely]]
            handover();
        filling->items[std::size_t(filling->count++)] = noted;
    }

    // Hands over what is noted, and waits until all of it is taken.
    void takeall()
    {
        if (filling->count > 0)
            handover();
        if (!relay.joinable())
            return;
        std::unique_lock lock(handing);
        handed.wait(lock, [this] { return totake == nullptr; });
    }

private:
    // 128 KiB a block: both blocks stay in the cache that the two threads
    // share.
    static constexpr int blocksize = int((std::size_t(128) << 10) / sizeof(item));
    struct block {
        std::array<item, blocksize> items;
        int count = 0;
    };

    // Hands the filled block over, and goes on filling the other once the
    // relay is done with it.
    void handover()
    {
        if (!relay.joinable()) {
            take(std::span<const item>(filling->items.data(), std::size_t(filling->count)));
            filling->count = 0;
            return;
        }
        std::unique_lock lock(handing);
        handed.wait(lock, [this] { return totake == nullptr; });
        totake = filling;
        filling = filling == &(*blocks)[0] ? &(*blocks)[1] : &(*blocks)[0];
        filling->count = 0;
        lock.unlock();
        handed.notify_all();
    }

    // The relay's thread.
    void takeblocks()
    {
        std::unique_lock lock(handing);
        for (;;) {
            handed.wait(lock, [this] { return totake != nullptr || ending; });
            if (!totake)
                return;
            const block* noted = totake;
            lock.unlock();
            take(std::span<const item>(noted->items.data(), std::size_t(noted->count)));
            lock.lock();
            totake = nullptr;
            handed.notify_all();
        }
    }

    taker take;
    std::unique_ptr<std::array<block, 2>> blocks = std::make_unique<std::array<block, 2>>();
    block* filling = &(*blocks)[0];
    std::mutex handing;
    std::condition_variable handed;
    block* totake = nullptr; // guarded by `handing`; null once taken
    bool ending = false;     // likewise
    std::thread relay;       // not joinable where none could be had
};

} // namespace parallel
