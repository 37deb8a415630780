#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orbitplot {

// Every error the program's own code throws: one catch of Error sees them
// all, and what() is the message as the program tells it.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The orbit left the numbers: an arithmetic fault in a run (an overflow,
// a result that is not a number, a counter run past its end). It ends the
// run; the program reports its message and ends.
class Fault : public Error {
public:
    using Error::Error;
};

// Memory that could not be had for what was being made. `made` is the
// phrase that follows "not enough memory" ("for a picture of 640 x 480
// pixels"); `bytes`, where known, how many were wanted, else 0.
class OutOfMemory : public Error {
public:
    explicit OutOfMemory(std::string made, std::size_t bytes = 0);

    // "not enough memory MADE": the shortage as the cause within another
    // message. what() is it as a run-time error of its own.
    static std::string shortage(std::string_view made);
    // "Run-time error: not enough memory MADE", what() of an OutOfMemory.
    static std::string message(std::string_view made);

    const std::string& made() const noexcept { return m_made; }
    std::size_t bytes() const noexcept { return m_bytes; }

private:
    std::string m_made;
    std::size_t m_bytes;
};

// A file that could not be written: "cannot write PATH: CAUSE", standard
// output named as such for "-". The path stays the bytes it was given.
// Told without a path (a picture encoded in memory, to be named by whoever
// writes it, or a message that names its file already), what() is the
// cause alone and path() is empty.
class WriteFailure : public Error {
public:
    WriteFailure(std::string path, std::string cause);
    explicit WriteFailure(std::string cause);

    // "cannot write PATH: CAUSE", what() of a failure with a path.
    static std::string message(std::string_view path, std::string_view cause);

    const std::string& path() const noexcept { return m_path; }
    const std::string& cause() const noexcept { return m_cause; }

private:
    std::string m_path;
    std::string m_cause;
};

// Work that was stopped before its end: by a signal caught from outside
// (its number), or called off by the program itself (0).
class Interrupted : public Error {
public:
    explicit Interrupted(int signalNumber = 0);

    int signalNumber() const noexcept { return m_signalNumber; }

private:
    int m_signalNumber;
};

} // namespace orbitplot
