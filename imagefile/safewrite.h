#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <string>

#include <sys/types.h>

namespace imagefile {

// "cannot write PATH: WHY", with standard output named as such for "-".
// The path stays the bytes it was given.
std::string cannotwrite(const QByteArray& path, const QString& why);

// How bytes reach a descriptor: ::write, or a stand-in of a test's.
using writefunction = ssize_t (*)(int fd, const void* data, std::size_t size);

// All of `bytes` into the open descriptor `fd`, through as many writes as
// it takes: a write may take only part of them, be interrupted by a signal
// before it takes any, or find a descriptor that does not block full for
// now (it then waits until it can take more). 0, or the errno that stopped
// it (the disk full, a file too large, a pipe closed).
int writeall(int fd, const QByteArray& bytes, writefunction write);

// Throws failure, naming the cause, if nothing could be written to `path`
// as writebytes() would write it: its folder missing, not a folder or not
// ours to write in, or `path` itself a folder. Asked before any work, so
// that a long render does not end in a failure it could have told at once.
void checkwritable(const QByteArray& path);

// Writes `bytes` to `path` as writeimage() (imagefile.h) says. Throws
// failure.
void writebytes(const QByteArray& bytes, const QByteArray& path, const std::function<void()>& beforecommit);

} // namespace imagefile
