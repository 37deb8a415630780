#include "safewrite.h"

#include "extendedattributes.h"
#include "failure.h"
#include "followlinks.h"
#include "stalecopies.h"

#include "errors/errors.h"

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace files {

namespace {

std::string reason(int error)
{
    return std::strerror(error);
}

[[noreturn]] void fail(const std::string& path, const std::string& why)
{
    throw WriteError(path, why);
}

// How far behind the bytes handed to the disk startWriteback() waits for
// them to be written.
constexpr off_t writebackLag = off_t(96) << 20;

void mustWriteAll(int fd, std::string_view bytes, const std::string& path)
{
    if (const int error = writeAll(fd, bytes, ::write))
        fail(path, reason(error));
}

// The folder that holds `path`, as a name to open.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The descriptor among standard output and error that `target` is, or -1:
// /dev/stdout, /proc/self/fd/1, or a file the shell opened for us. It is
// written into as it stands, appending if the shell appends.
int openedAsOurs(const struct stat& target)
{
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open;
        if (::fstat(fd, &open) == 0 && open.st_dev == target.st_dev && open.st_ino == target.st_ino)
            return fd;
    }
    return -1;
}

// Six letters or digits, a new copy's own part of its name: at random, or
// where no randomness is to be had, from the time.
std::string copyLetters()
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char drawn[6];
    if (::getrandom(drawn, sizeof drawn, GRND_NONBLOCK) != ssize_t(sizeof drawn)) {
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mixed = std::uint64_t(now.tv_nsec) * 0x9e3779b97f4a7c15u ^ std::uint64_t(::getpid());
        for (unsigned char& letter : drawn) {
            letter = static_cast<unsigned char>(mixed);
            mixed = mixed >> 8 | mixed << 56;
        }
    }
    std::string chosen;
    for (const unsigned char letter : drawn)
        chosen += letters[letter % (sizeof letters - 1)];
    return chosen;
}

} // namespace

// A file of ours, beside `path`, that becomes `path` when complete. Its
// name is short, whatever the length of the target's, so that it fits
// wherever the target does. It is made with `mode`, as any file is made:
// under the umask, or the folder's default ACL where it has one. It is
// locked while it is written, so that a later writer in the folder tells
// it from one a killed writer left.
class NewCopy {
public:
    NewCopy(const std::string& path, mode_t mode)
    {
        // A name already taken, or a copy a sweep took before it was
        // claimed, is passed over for another.
        for (int tries = 0; tries < 100 && m_fd < 0; ++tries) {
            m_name = folderOf(path) + '/' + copyPrefix + copyLetters();
            m_fd = ::open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (m_fd < 0) {
                if (errno == EEXIST)
                    continue;
                return;
            }
            if (!claimCopy(m_fd)) {
                ::close(m_fd);
                m_fd = -1;
                errno = EBUSY;
            }
        }
    }
    ~NewCopy()
    {
        if (m_fd >= 0) {
            ::unlink(m_name.c_str());
            ::close(m_fd);
        }
    }
    NewCopy(const NewCopy&) = delete;
    NewCopy& operator=(const NewCopy&) = delete;

    bool made() const { return m_fd >= 0; }
    int descriptor() const { return m_fd; }

    // Writes the copy through to the disk; errno, or 0.
    int sync()
    {
        if (::fsync(m_fd) != 0)
            return errno;
        m_synced = true;
        return 0;
    }

    // Puts the copy in place of `path`; errno, or 0. The lock is held
    // until the copy has its place, so that no sweep takes it before.
    int commit(const std::string& path)
    {
        if ((!m_synced && ::fsync(m_fd) != 0) || ::rename(m_name.c_str(), path.c_str()) != 0) {
            const int error = errno;
            ::unlink(m_name.c_str());
            ::close(m_fd);
            m_fd = -1;
            return error;
        }
        // Once synced, a close has nothing left to fail on, and the file is
        // in place anyway.
        ::close(m_fd);
        m_fd = -1;
        return 0;
    }

private:
    std::string m_name;
    int m_fd = -1;
    bool m_synced = false;
};

namespace {

// Gives the new copy what the file it replaces had: its mode, and its owner
// and group where we may set them, then its extended attributes and ACL.
// Where we may not, the copy would be ours alone to read: that is said,
// not done in silence. A picture is never a program: the set-user-ID,
// set-group-ID and sticky bits are not kept.
void keepOwnership(int fd, const struct stat& old, const std::string& from, const std::string& path,
                   const WarningSink& warn)
{
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Our own group, at least, if the old one cannot be had.
        if (::fchown(fd, ::geteuid(), old.st_gid) != 0 && warn)
            warn(path + " keeps its mode but is now owned by the user who wrote it");
    }
    ::fchmod(fd, old.st_mode & 0777);
    copyAttributes(from, fd, path, warn);
}

// What `path` names, once its links are followed.
struct Destination {
    std::string file; // the name a new copy takes the place of
    bool exists = false;
    struct stat old {};
    bool intoItself = false; // a pipe, a device or one of our own: written into
};

// Throws WriteError where `path` is not to be written: a folder, a link
// planted in a folder open to all, or a file we may not write, which is
// not replaced, as cp would not replace it without -f.
Destination destinationOf(const std::string& path)
{
    Destination named;
    named.file = followLinks(path);
    if (::stat(path.c_str(), &named.old) != 0) {
        if (errno != ENOENT)
            fail(path, reason(errno));
        return named;
    }
    named.exists = true;
    if (S_ISDIR(named.old.st_mode))
        fail(path, "it is a folder");
    if (!S_ISREG(named.old.st_mode) || openedAsOurs(named.old) >= 0) {
        named.intoItself = true;
        return named;
    }
    struct stat replaced;
    if (::stat(named.file.c_str(), &replaced) != 0 || replaced.st_dev != named.old.st_dev
        || replaced.st_ino != named.old.st_ino)
        fail(path, "the file it leads to has no name to be replaced under");
    if (::access(named.file.c_str(), W_OK) != 0)
        fail(path, errno == EACCES ? reason(EACCES) + " (the file is read-only)" : reason(errno));
    return named;
}

// Whether the file is another user's in a sticky folder not ours, where
// only its owner, the folder's or root may replace it.
bool stickyForUs(const Destination& named)
{
    struct stat holder;
    const uid_t us = ::geteuid();
    return us != 0 && named.old.st_uid != us && ::stat(folderOf(named.file).c_str(), &holder) == 0
           && (holder.st_mode & S_ISVTX) && holder.st_uid != us;
}

} // namespace

int writeAll(int fd, std::string_view bytes, WriteFunction write)
{
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, next, left);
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
        left -= std::size_t(written);
    }
    return 0;
}

void checkWritable(const std::string& path)
{
    if (path == "-")
        return;
    const Destination named = destinationOf(path);
    if (named.intoItself)
        return; // written into as it is, once the picture is made
    const std::string folder = folderOf(named.file);
    struct stat holder;
    if (::stat(folder.c_str(), &holder) != 0)
        fail(path, reason(errno));
    if (!S_ISDIR(holder.st_mode))
        fail(path, reason(ENOTDIR));
    if (::access(folder.c_str(), W_OK | X_OK) == 0) {
        removeStaleCopies(folder);
        return;
    }
    // A folder not ours to write in: a file there that we may write is
    // written in place.
    if (!named.exists)
        fail(path, reason(errno));
}

StreamedFile::StreamedFile(const std::string& givenPath, InPlace whenStuck, const WarningSink& warn)
    : m_path(givenPath)
{
    if (givenPath == "-") {
        m_fd = STDOUT_FILENO;
        return;
    }

    const Destination named = destinationOf(givenPath);
    if (named.intoItself) {
        // A pipe, a device, or a file already open as one of ours: what
        // the user named is the destination itself.
        m_fd = S_ISREG(named.old.st_mode) ? openedAsOurs(named.old) : -1;
        if (m_fd < 0) {
            m_fd = ::open(givenPath.c_str(), O_WRONLY | O_CLOEXEC);
            if (m_fd < 0)
                fail(givenPath, reason(errno));
            m_owned = true;
        }
        return;
    }

    m_target = named.file;
    // A copy of a file that exists is ours alone until it has that file's
    // owner and mode; a new file is made as any other.
    if (!(named.exists && stickyForUs(named)))
        m_copy = std::make_unique<NewCopy>(m_target, named.exists ? 0600 : 0666);
    if (!m_copy || !m_copy->made()) {
        const int error = m_copy ? errno : EPERM;
        m_copy.reset();
        // A folder not ours to write in, or a sticky /tmp for another
        // user's file: a file we may write is written in place, as cp
        // would, since it cannot be replaced; but only once it is whole.
        if (named.exists && (error == EACCES || error == EPERM)) {
            if (whenStuck == InPlace::Refused)
                fail(givenPath, "its folder is not ours to write in, and the file cannot be replaced whole there");
            m_heldBack = true;
            return;
        }
        fail(givenPath, reason(error));
    }
    m_fd = m_copy->descriptor();
    if (named.exists)
        keepOwnership(m_fd, named.old, m_target, givenPath, warn);
}

StreamedFile::~StreamedFile()
{
    if (m_owned)
        ::close(m_fd);
}

void StreamedFile::write(std::string_view bytes)
{
    if (m_heldBack)
        m_held += bytes;
    else
        mustWriteAll(m_fd, bytes, m_path);
}

void StreamedFile::commit(const std::function<void()>& beforeCommit)
{
    if (m_heldBack) {
        if (beforeCommit)
            beforeCommit();
        const int in = ::open(m_target.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            fail(m_path, reason(errno));
        const int written = writeAll(in, m_held, ::write);
        const int closed = ::close(in) == 0 ? 0 : errno;
        if (written || closed)
            fail(m_path, reason(written ? written : closed));
        return;
    }
    if (m_owned) {
        m_owned = false;
        if (::close(m_fd) != 0)
            fail(m_path, reason(errno));
        return;
    }
    if (!m_copy)
        return;
    if (beforeCommit) {
        // Synced before the wait, so that copies waiting for their turn
        // (the frames of an animation) reach the disk side by side rather
        // than one after another.
        if (const int error = m_copy->sync()) {
            m_copy.reset();
            fail(m_path, reason(error));
        }
        beforeCommit();
    }
    const int error = m_copy->commit(m_target);
    m_copy.reset();
    if (error)
        fail(m_path, reason(error));
}

void StreamedFile::startWriteback()
{
    if (!m_copy)
        return;
    const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
    if (end < 0)
        fail(m_path, reason(errno));
    if (end > m_handedTo && ::sync_file_range(m_fd, m_handedTo, end - m_handedTo, SYNC_FILE_RANGE_WRITE) != 0)
        fail(m_path, reason(errno));
    m_handedTo = std::max(end, m_handedTo);
    // Those handed long enough ago are waited for: the disk keeps a queue
    // to work on, and the dirty pages stay few. An error met here would
    // not be told to the fsync again.
    const off_t waitTo = m_handedTo - writebackLag;
    if (waitTo > m_handedFrom
        && ::sync_file_range(m_fd, m_handedFrom, waitTo - m_handedFrom,
                             SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER)
               != 0)
        fail(m_path, reason(errno));
    m_handedFrom = std::max(waitTo, m_handedFrom);
}

bool StreamedFile::seekable() const
{
    return m_copy != nullptr;
}

std::int64_t StreamedFile::seek(std::int64_t offset, int whence)
{
    if (!seekable())
        fail(m_path, reason(ESPIPE));
    const off_t place = ::lseek(m_fd, off_t(offset), whence);
    if (place < 0)
        fail(m_path, reason(errno));
    return std::int64_t(place);
}

void writeBytes(std::string_view bytes, const std::string& path, const std::function<void()>& beforeCommit,
                const WarningSink& warn)
{
    StreamedFile file(path, StreamedFile::InPlace::HeldBack, warn);
    file.write(bytes);
    file.commit(beforeCommit);
}

} // namespace files
