#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>

namespace parallel {

// The frames' files put in place in the order of their numbers, whatever
// order their writers finish in: wherever the writing stops, by a signal
// or a failure, the frames on disk are the first ones, with no gap.
class CommitOrder {
public:
    explicit CommitOrder(int first) : m_next(first) {}

    // Waits until every frame before k is in place, asking check() now and
    // then (a signal cannot wake this thread). Throws what check() throws;
    // once the order is given up, asks check() once more and, where it does
    // not throw, throws orbitplot::Interrupted called off (0).
    void waitTurn(int k, const std::function<void()>& check);
    // Frame k is in place.
    void placed(int k);
    // No frame is put in place after this: those waiting give up.
    void giveUp();

private:
    std::mutex m_guard;
    std::condition_variable m_changed;
    int m_next;
    std::set<int> m_early; // in place before their turn (written into as they stand)
    bool m_givenUp = false;
};

} // namespace parallel
