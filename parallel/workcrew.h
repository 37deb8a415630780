#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace parallel {

// A crew of threads that share out the tasks of one job at a time, the
// caller's thread among them: for work that splits into independent parts
// (the bands of a picture), job after job, without a thread started for
// each.
class WorkCrew {
public:
    // Up to `threads` working, the caller's included; fewer where the
    // system gives no more (a limit on threads or on memory for stacks).
    explicit WorkCrew(int threads);
    ~WorkCrew();
    WorkCrew(const WorkCrew&) = delete;
    WorkCrew& operator=(const WorkCrew&) = delete;

    // The threads that work, the caller's included.
    int size() const { return int(m_helpers.size()) + 1; }

    // Runs task(0) ... task(count - 1) across the crew, and returns once
    // all are done. Once a task throws, no other is begun, and what it
    // threw comes out here after the others have ended.
    void run(int count, const std::function<void(int)>& task);

    // While held (a drag of the view, whose frames follow each other), the
    // idle threads wait for the next job awake, not asleep: a job then
    // starts without waking them. Holds nest; each is let go once.
    void holdAwake();
    void letSleep();

private:
    void help();
    void work();
    // Whether `ready` came true while waiting awake: for a short while
    // after a job, or for as long as the crew is held awake.
    template <class Ready>
    bool awaitAwake(Ready&& ready) const;

    std::vector<std::thread> m_helpers;
    // Waited on as they change, each thread woken by itself, not one by
    // one through a lock.
    // The job, written before `m_job` changes and read after.
    const std::function<void(int)>* m_task = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    std::atomic<int> m_job{0};     // which job is on offer, or the end
    std::atomic<int> m_working{0}; // helpers still on the job
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_ending{false};
    std::atomic<int> m_holds{0};
    std::mutex m_guard;
    std::exception_ptr m_thrown; // guarded by `m_guard`
};

} // namespace parallel
