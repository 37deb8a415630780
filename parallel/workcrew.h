#pragma once

#include <condition_variable>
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

private:
    void help();
    void work();

    std::vector<std::thread> m_helpers;
    std::mutex m_guard;
    std::condition_variable m_changed;
    // The job, guarded by `m_guard`.
    const std::function<void(int)>* m_task = nullptr;
    int m_count = 0;
    int m_next = 0;
    long m_job = 0;    // which job is on offer
    int m_working = 0; // helpers still on the job
    bool m_ending = false;
    std::exception_ptr m_thrown;
};

} // namespace parallel
