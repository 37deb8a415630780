#include "writebehind.h"

#include <system_error>

namespace files {

writebehind::writebehind(streamedfile& target) : file(target)
{
    try {
        writer = std::thread([this] { writeloop(); });
    } catch (const std::system_error&) {
        // No thread to be had: each write is made at once.
    }
}

writebehind::~writebehind()
{
    if (!writer.joinable())
        return;
    {
        const std::lock_guard lock(handing);
        ending = true;
    }
    handed.notify_all();
    writer.join();
}

void writebehind::write(std::string& filled)
{
    if (!writer.joinable()) {
        file.write(filled);
        filled.clear();
        return;
    }
    std::unique_lock lock(handing);
    handed.wait(lock, [this] { return !haspending || failure; });
    rethrowfailure();
    // The buffers change places: the emptied one keeps its capacity.
    pending.swap(filled);
    filled.clear();
    haspending = true;
    lock.unlock();
    handed.notify_all();
}

void writebehind::finish()
{
    if (!writer.joinable())
        return;
    std::unique_lock lock(handing);
    handed.wait(lock, [this] { return !haspending || failure; });
    rethrowfailure();
}

void writebehind::rethrowfailure()
{
    if (failure)
        std::rethrow_exception(failure);
}

void writebehind::writeloop()
{
    std::unique_lock lock(handing);
    for (;;) {
        handed.wait(lock, [this] { return haspending || ending; });
        if (!haspending)
            return;
        lock.unlock();
        std::exception_ptr failed;
        try {
            file.write(pending);
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        if (failed) {
            failure = failed;
            handed.notify_all();
            return;
        }
        haspending = false;
        handed.notify_all();
    }
}

} // namespace files
