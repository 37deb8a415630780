#include "safewrite.h"

#include "imagefile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagefile {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QByteArray& path, const QString& why)
{
    throw failure(cannotwrite(path, why));
}

void mustwriteall(int fd, const QByteArray& bytes, const QByteArray& path)
{
    if (const int error = writeall(fd, bytes, ::write))
        fail(path, reason(error));
}

// The folder that holds `path`, as a name to open.
QByteArray folderof(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    if (slash == 0)
        return "/";
    return path.left(slash);
}

// The descriptor among standard output and error that `target` is, or -1:
// /dev/stdout, /proc/self/fd/1, or a file the shell opened for us. It is
// written into as it stands, appending if the shell appends.
int openedasours(const struct stat& target)
{
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open;
        if (::fstat(fd, &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino)
            return fd;
    }
    return -1;
}

} // namespace

// A file of ours, beside `path`, that becomes `path` when complete. Its
// name is short, whatever the length of the target's, so that it fits
// wherever the target does.
class newcopy {
public:
    explicit newcopy(const QByteArray& path) : name(folderof(path) + "/.orbitplot-XXXXXX")
    {
        fd = ::mkostemp(name.data(), O_CLOEXEC);
    }
    ~newcopy()
    {
        if (fd >= 0) {
            ::close(fd);
            ::unlink(name.constData());
        }
    }
    newcopy(const newcopy&) = delete;
    newcopy& operator=(const newcopy&) = delete;

    bool made() const { return fd >= 0; }
    int descriptor() const { return fd; }

    // Puts the copy in place of `path`; errno, or 0.
    int commit(const QByteArray& path)
    {
        if (::fsync(fd) != 0 || ::close(fd) != 0) {
            const int error = errno;
            fd = -1;
            ::unlink(name.constData());
            return error;
        }
        fd = -1;
        if (::rename(name.constData(), path.constData()) != 0) {
            const int error = errno;
            ::unlink(name.constData());
            return error;
        }
        return 0;
    }

private:
    QByteArray name;
    int fd = -1;
};

namespace {

mode_t currentumask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Gives the new copy what the file it replaces had: its mode, and its owner
// and group where we may set them. Where we may not, the copy would be
// ours alone to read: that is said, not done in silence.
void keepownership(int fd, const struct stat& old, const QByteArray& path)
{
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Our own group, at least, if the old one cannot be had.
        if (::fchown(fd, ::geteuid(), old.st_gid) != 0)
            std::fprintf(stderr, "orbitplot: warning: %s keeps its mode but is now owned by the user who wrote it\n",
                         path.constData());
    }
    ::fchmod(fd, old.st_mode & 07777);
}

} // namespace

std::string cannotwrite(const QByteArray& path, const QString& why)
{
    const QByteArray name = path == "-" ? QByteArray("standard output") : path;
    return "cannot write " + name.toStdString() + ": " + why.toStdString();
}

int writeall(int fd, const QByteArray& bytes, writefunction write)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                if (::poll(&ready, 1, -1) >= 0 || errno == EINTR)
                    continue;
            }
            return errno;
        }
        next += written;
        left -= written;
    }
    return 0;
}

void checkwritable(const QByteArray& path)
{
    if (path == "-")
        return;
    struct stat target;
    if (::stat(path.constData(), &target) == 0) {
        if (S_ISDIR(target.st_mode))
            fail(path, QStringLiteral("it is a folder"));
        if (!S_ISREG(target.st_mode) || openedasours(target) >= 0)
            return; // written into as it is, once the picture is made
    } else if (errno != ENOENT) {
        fail(path, reason(errno));
    }
    const QByteArray folder = folderof(path);
    struct stat holder;
    if (::stat(folder.constData(), &holder) != 0)
        fail(path, reason(errno));
    if (!S_ISDIR(holder.st_mode))
        fail(path, reason(ENOTDIR));
    if (::access(folder.constData(), W_OK | X_OK) == 0)
        return;
    // A folder not ours to write in: a file there that we may write is
    // written in place.
    const int error = errno;
    if (::access(path.constData(), W_OK) != 0)
        fail(path, reason(error));
}

streamedfile::streamedfile(const QByteArray& path, inplace whenstuck) : path(path)
{
    if (path == "-") {
        fd = STDOUT_FILENO;
        return;
    }

    struct stat old;
    const bool exists = ::stat(path.constData(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        fail(path, QStringLiteral("it is a folder"));
    if (exists && (!S_ISREG(old.st_mode) || openedasours(old) >= 0)) {
        // A pipe, a device, or a file already open as one of ours: what
        // the user named is the destination itself.
        fd = S_ISREG(old.st_mode) ? openedasours(old) : -1;
        if (fd < 0) {
            fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                fail(path, reason(errno));
            owned = true;
        }
        return;
    }

    copy = std::make_unique<newcopy>(path);
    if (!copy->made()) {
        const int error = errno;
        copy.reset();
        // A folder not ours to write in, as a sticky /tmp is for another
        // user's file: a file we may write is written in place, as cp
        // would, since it cannot be replaced; but only once it is whole.
        if (exists && (error == EACCES || error == EPERM) && ::access(path.constData(), W_OK) == 0) {
            if (whenstuck == inplace::refused)
                fail(path, QStringLiteral("its folder is not ours to write in, and the file cannot be replaced "
                                          "whole there"));
            heldback = true;
            return;
        }
        fail(path, reason(error));
    }
    fd = copy->descriptor();
    if (exists)
        keepownership(fd, old, path);
    else
        ::fchmod(fd, 0666 & ~currentumask());
}

streamedfile::~streamedfile()
{
    if (owned)
        ::close(fd);
}

void streamedfile::write(const QByteArray& bytes)
{
    if (heldback)
        held += bytes;
    else
        mustwriteall(fd, bytes, path);
}

void streamedfile::commit(const std::function<void()>& beforecommit)
{
    if (heldback) {
        if (beforecommit)
            beforecommit();
        const int in = ::open(path.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (in < 0)
            fail(path, reason(errno));
        const int written = writeall(in, held, ::write);
        const int closed = ::close(in) == 0 ? 0 : errno;
        if (written || closed)
            fail(path, reason(written ? written : closed));
        return;
    }
    if (owned) {
        owned = false;
        if (::close(fd) != 0)
            fail(path, reason(errno));
        return;
    }
    if (!copy)
        return;
    if (beforecommit)
        beforecommit();
    const int error = copy->commit(path);
    copy.reset();
    if (error)
        fail(path, reason(error));
}

bool streamedfile::seekable() const
{
    return copy != nullptr;
}

qint64 streamedfile::seek(qint64 offset, int whence)
{
    if (!seekable())
        fail(path, reason(ESPIPE));
    const off_t place = ::lseek(fd, off_t(offset), whence);
    if (place < 0)
        fail(path, reason(errno));
    return qint64(place);
}

void writebytes(const QByteArray& bytes, const QByteArray& path, const std::function<void()>& beforecommit)
{
    streamedfile file(path, streamedfile::inplace::heldback);
    file.write(bytes);
    file.commit(beforecommit);
}

} // namespace imagefile
