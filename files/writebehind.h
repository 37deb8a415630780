#pragma once

#include "safewrite.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

namespace files {

// Bytes written to a file on a thread of their own, while the caller makes
// the next ones: the walk and the formatting go on while the disk takes
// the last megabyte. What the writing throws comes out of the next call.
// Where no thread can be had, each write is made at once.
class writebehind {
public:
    explicit writebehind(streamedfile& file);
    ~writebehind();
    writebehind(const writebehind&) = delete;
    writebehind& operator=(const writebehind&) = delete;

    // Takes the bytes of `filled`, which is left empty for the next ones.
    void write(std::string& filled);
    // Waits until everything handed over is written.
    void finish();

private:
    void writeloop();
    void rethrowfailure();

    streamedfile& file;
    std::mutex handing;
    std::condition_variable handed;
    std::string pending;   // guarded by `handing`
    bool haspending = false; // likewise
    bool ending = false;     // likewise
    std::exception_ptr failure; // likewise
    std::thread writer; // not joinable where none could be had
};

} // namespace files
