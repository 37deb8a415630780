/*
 * Runs a job on a worker thread with the GIL released, while the calling thread wakes every 50 ms
 * to let Python handle its signals. The two threads share the done flag, kept under a mutex, and
 * the CallOff flag, which the job polls. The worker is joined before any exception is raised, so a
 * job may hold references to its caller's locals.
 */
#include "interruptible.h"

#include "errors/errors.h"

#include <pybind11/pybind11.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <exception>
#include <mutex>
#include <thread>

namespace py = pybind11;

namespace orbitplotpython {

void CallOff::check() const
{
    if (m_asked.load(std::memory_order_relaxed))
        throw orbitplot::Interrupted(SIGINT);
}

void runInterruptible(const std::function<void(const CallOff&)>& work)
{
    CallOff callOff;
    std::exception_ptr failed;
    bool signalled = false;
    {
        py::gil_scoped_release released;
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread worker([&] {
            try {
                work(callOff);
            } catch (...) {
                failed = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            done = true;
            ended.notify_one();
        });
        std::unique_lock lock(mutex);
        while (!ended.wait_for(lock, std::chrono::milliseconds(50), [&] { return done; })) {
            // Once a handler has raised, signals are not checked again; the loop only waits for
            // the worker to notice the call-off.
            if (signalled)
                continue;
            // The worker needs this mutex to set done, so it is not held while a Python handler
            // runs for as long as it likes.
            lock.unlock();
            {
                py::gil_scoped_acquire held;
                if (PyErr_CheckSignals() != 0) {
                    signalled = true;
                    callOff.ask();
                }
            }
            lock.lock();
        }
        lock.unlock();
        worker.join();
    }
    // The error that PyErr_CheckSignals left pending on this thread is raised first, ahead of the
    // Interrupted that the called-off work will usually have put in failed.
    if (signalled)
        throw py::error_already_set();
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace orbitplotpython
