/*
 * Passes points in blocks from the walking thread to a second one, which runs take() on them. Two
 * blocks alternate, one filling while the other is taken; `totake`, guarded by `handing`, stays
 * set until its block is done with.
 */
#include "pointrelay.h"

#include <system_error>

namespace render {

pointrelay::pointrelay(taker take) : take(std::move(take))
{
    try {
        relay = std::thread([this] { takeblocks(); });
    } catch (const std::system_error&) {
        // No thread to be had (a limit on threads, or on memory for a
        // stack): the walking thread takes each block itself.
    }
}

pointrelay::~pointrelay()
{
    // Points still in the filling block are not taken here: takeall() comes first where they are
    // wanted.
    if (!relay.joinable())
        return;
    {
        const std::lock_guard lock(handing);
        ending = true;
    }
    handed.notify_all();
    relay.join();
}

void pointrelay::handover()
{
    if (!relay.joinable()) {
        take(std::span(filling->points.data(), std::size_t(filling->count)));
        filling->count = 0;
        return;
    }
    std::unique_lock lock(handing);
    // Waits while the other block is being taken, so its count can be reset below.
    handed.wait(lock, [this] { return totake == nullptr; });
    totake = filling;
    filling = filling == &(*blocks)[0] ? &(*blocks)[1] : &(*blocks)[0];
    filling->count = 0;
    lock.unlock();
    handed.notify_all();
}

void pointrelay::takeall()
{
    if (filling->count > 0)
        handover();
    if (!relay.joinable())
        return;
    std::unique_lock lock(handing);
    handed.wait(lock, [this] { return totake == nullptr; });
}

void pointrelay::takeblocks()
{
    std::unique_lock lock(handing);
    for (;;) {
        handed.wait(lock, [this] { return totake != nullptr || ending; });
        // Tested before `ending`, so a block already handed over is still taken.
        if (!totake)
            return;
        const block* noted = totake;
        // Unlocked, so the walking thread can go on filling meanwhile.
        lock.unlock();
        take(std::span(noted->points.data(), std::size_t(noted->count)));
        lock.lock();
        totake = nullptr;
        handed.notify_all();
    }
}

} // namespace render
