#include "stalecopies.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

bool copyName(const char* name)
{
    constexpr std::size_t prefix = sizeof copyPrefix - 1;
    if (std::strncmp(name, copyPrefix, prefix) != 0 || std::strlen(name) != prefix + 6)
        return false;
    for (const char* letter = name + prefix; *letter; ++letter)
        if (!std::isalnum(static_cast<unsigned char>(*letter)))
            return false;
    return true;
}

bool sameFile(const struct stat& one, const struct stat& other)
{
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes the copy `name` in `folder` if nobody holds it.
void removeIfStale(int folder, const char* name)
{
    struct stat seen;
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode)
        || seen.st_uid != ::geteuid())
        return;
    constexpr int how = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat(folder, name, O_RDONLY | how);
    if (fd < 0)
        fd = ::openat(folder, name, O_WRONLY | how);
    if (fd < 0)
        return;
    struct stat opened;
    struct stat now;
    // Held by us, the name is still the file opened: no writer can claim it
    // any more, nor put it in place.
    if (::fstat(fd, &opened) == 0 && sameFile(opened, seen) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
        && ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, opened))
        ::unlinkat(folder, name, 0);
    ::close(fd);
}

} // namespace

bool claimCopy(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        // A filesystem without locks has no sweep to fear either: a sweep
        // removes only what it could lock.
        return errno != EWOULDBLOCK;
    struct stat made;
    return ::fstat(fd, &made) == 0 && made.st_nlink > 0;
}

void removeStaleCopies(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* listing = ::fdopendir(fd);
    if (!listing) {
        ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if ((entry->d_type == DT_REG || entry->d_type == DT_UNKNOWN) && copyName(entry->d_name))
            removeIfStale(fd, entry->d_name);
    }
    ::closedir(listing);
}

} // namespace files
