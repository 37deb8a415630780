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
// Where no thread can be had, each write is made at once. Every 32 MiB or
// so the disk is started on the bytes written (StreamedFile::startWriteback).
class WriteBehind {
public:
    explicit WriteBehind(StreamedFile& file);
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Takes the bytes of `filled`, which is left empty for the next ones.
    void write(std::string& filled);
    // Waits until everything handed over is written.
    void finish();

private:
    void writeLoop();
    void rethrowFailure();
    void writeOut(const std::string& bytes);

    StreamedFile& m_file;
    std::size_t m_sinceWriteback = 0; // only the writing thread's
    std::mutex m_handing;
    std::condition_variable m_handed;
    std::string m_pending;        // guarded by `m_handing`
    bool m_hasPending = false;    // likewise
    bool m_ending = false;        // likewise
    std::exception_ptr m_failure; // likewise
    std::thread m_writer;         // not joinable where none could be had
};

} // namespace files
