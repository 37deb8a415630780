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
template <class Item>
class BlockRelay {
public:
    // Called with each block of items, in the order they were noted, on
    // the relay's thread. It must not throw.
    using Taker = std::function<void(std::span<const Item> items)>;

    // Unthreaded, each block is taken on the noting thread as it fills:
    // for a walk whose points are taken on several threads already.
    explicit BlockRelay(Taker onBlock, bool threaded = true) : m_take(std::move(onBlock))
    {
        if (!threaded)
            return;
        try {
            m_relay = std::thread([this] { takeBlocks(); });
        } catch (const std::system_error&) {
            // No thread to be had (a limit on threads, or on memory for a
            // stack): the walking thread takes each block itself.
        }
    }

    ~BlockRelay()
    {
        if (!m_relay.joinable())
            return;
        {
            const std::lock_guard lock(m_handing);
            m_ending = true;
        }
        m_handed.notify_all();
        m_relay.join();
    }

    BlockRelay(const BlockRelay&) = delete;
    BlockRelay& operator=(const BlockRelay&) = delete;

    void add(const Item& noted)
    {
        if (m_filling->count == blockSize) [[unlikely]]
            handOver();
        m_filling->items[std::size_t(m_filling->count++)] = noted;
    }

    // Hands over what is noted, and waits until all of it is taken.
    void takeAll()
    {
        if (m_filling->count > 0)
            handOver();
        if (!m_relay.joinable())
            return;
        std::unique_lock lock(m_handing);
        m_handed.wait(lock, [this] { return m_toTake == nullptr; });
    }

private:
    // 128 KiB a block: both blocks stay in the cache that the two threads
    // share.
    static constexpr int blockSize = int((std::size_t(128) << 10) / sizeof(Item));
    struct Block {
        std::array<Item, blockSize> items;
        int count = 0;
    };

    // Hands the filled block over, and goes on filling the other once the
    // relay is done with it.
    void handOver()
    {
        if (!m_relay.joinable()) {
            m_take(std::span<const Item>(m_filling->items.data(), std::size_t(m_filling->count)));
            m_filling->count = 0;
            return;
        }
        std::unique_lock lock(m_handing);
        m_handed.wait(lock, [this] { return m_toTake == nullptr; });
        m_toTake = m_filling;
        m_filling = m_filling == &(*m_blocks)[0] ? &(*m_blocks)[1] : &(*m_blocks)[0];
        m_filling->count = 0;
        lock.unlock();
        m_handed.notify_all();
    }

    // The relay's thread.
    void takeBlocks()
    {
        std::unique_lock lock(m_handing);
        for (;;) {
            m_handed.wait(lock, [this] { return m_toTake != nullptr || m_ending; });
            if (!m_toTake)
                return;
            const Block* noted = m_toTake;
            lock.unlock();
            m_take(std::span<const Item>(noted->items.data(), std::size_t(noted->count)));
            lock.lock();
            m_toTake = nullptr;
            m_handed.notify_all();
        }
    }

    Taker m_take;
    std::unique_ptr<std::array<Block, 2>> m_blocks = std::make_unique<std::array<Block, 2>>();
    Block* m_filling = &(*m_blocks)[0];
    std::mutex m_handing;
    std::condition_variable m_handed;
    Block* m_toTake = nullptr; // guarded by `m_handing`; null once taken
    bool m_ending = false;     // likewise
    std::thread m_relay;       // not joinable where none could be had
};

} // namespace parallel
