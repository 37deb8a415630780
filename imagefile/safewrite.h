#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>

#include <sys/types.h>

namespace imagefile {

// "cannot write PATH: WHY", with standard output named as such for "-".
QString cannotwrite(const QString& path, const QString& why);

// How bytes reach a descriptor: ::write, or a stand-in of a test's.
using writefunction = ssize_t (*)(int fd, const void* data, std::size_t size);

// All of `bytes` into the open descriptor `fd`, through as many writes as
// it takes: a write may take only part of them, or be interrupted by a
// signal before it takes any. 0, or the errno that stopped it (the disk
// full, a file too large, a pipe closed).
int writeall(int fd, const QByteArray& bytes, writefunction write);

// Writes `bytes` to `path` as writeimage() (imagefile.h) says. Throws
// failure.
void writebytes(const QByteArray& bytes, const QString& path, const std::function<void()>& beforecommit);

} // namespace imagefile
