#pragma once

#include "orbit/view.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace render {

// The points of a walk, handed to a thread of their own: the walk only
// notes them, in blocks, and the other thread does what each one needs
// (finding its pixel, counting or drawing it) while the walk goes on. One
// block is filled while the other is taken. Where no thread can be had,
// each block is taken on the walking thread as it fills.
class pointrelay {
public:
    // Called with each block of points, in the order they were noted, on
    // the relay's thread. It must not throw.
    using taker = std::function<void(std::span<const orbit::twipspoint> points)>;

    explicit pointrelay(taker take);
    ~pointrelay();

    pointrelay(const pointrelay&) = delete;
    pointrelay& operator=(const pointrelay&) = delete;

    void add(orbit::twipspoint at)
    {
        if (filling->count == blocksize) [[unlikely]]
            handover();
        filling->points[std::size_t(filling->count++)] = at;
    }

    // Hands over what is noted, and waits until all of it is taken.
    void takeall();

private:
    static constexpr int blocksize = 16384;
    struct block {
        std::array<orbit::twipspoint, blocksize> points;
        int count = 0;
    };

    // Hands the filled block over, and goes on filling the other once the
    // relay is done with it.
    void handover();
    // The relay's thread.
    void takeblocks();

    taker take;
    std::unique_ptr<std::array<block, 2>> blocks = std::make_unique<std::array<block, 2>>();
    block* filling = &(*blocks)[0];
    std::mutex handing;
    std::condition_variable handed;
    block* totake = nullptr; // guarded by `handing`; null once taken
    bool ending = false;     // likewise
    std::thread relay;       // not joinable where none could be had
};

} // namespace render
