/*
 * Loads a shared library only after the folders above it and the file itself pass checks of owner
 * and mode. openTrustedModule() resolves the folder's links, has trustedFolders() walk from there
 * up to /, then opens the file relative to that folder and checks it through the open descriptor.
 * The same descriptor goes to dlopen(), so a file renamed into place after the check is not the
 * one loaded. A failed check comes back as a refusal with its cause in words.
 */
#include "trustedmodule.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modules {

namespace {

std::string reason(int error)
{
    return std::strerror(error);
}

std::string octal(mode_t mode)
{
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100664 gives
    // "0664".
    char text[16];
    std::snprintf(text, sizeof text, "%04o", unsigned(mode & 07777));
    return text;
}

bool trustedOwner(uid_t owner)
{
    return owner == 0 || owner == ::getuid();
}

// Whether the folder `name`, as lstat() found it, can hold only what root
// or the user put there, or why it could hold a module planted by someone
// else.
orbitplot::Checked<std::string> trustedFolder(const std::string& name, const struct stat& folder)
{
    if (!S_ISDIR(folder.st_mode))
        return orbitplot::refused(name + " is not a folder");
    if (!trustedOwner(folder.st_uid))
        return orbitplot::refused("its folder " + name + " belongs to another user (" +
                                  std::to_string(folder.st_uid) + ")");
    // A sticky folder passes although others can write in it, as with mode 1777, because they
    // cannot rename or remove entries they do not own; 0775 is refused.
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) && !(folder.st_mode & S_ISVTX))
        return orbitplot::refused("its folder " + name + " can be written by others (mode " +
                                  octal(folder.st_mode) + ")");
    return {};
}

// Whether the folder at the real path `folder` and those above it can be
// changed only by root or the user, or why not.
orbitplot::Checked<std::string> trustedFolders(std::string folder)
{
    // For /usr/lib/x this checks /usr/lib/x, /usr/lib, /usr and then /, which is itself checked
    // before the loop ends.
    for (;;) {
        struct stat status;
        if (::lstat(folder.c_str(), &status) != 0)
            return orbitplot::refused(folder + ": " + reason(errno));
        if (auto trusted = trustedFolder(folder, status); !trusted)
            return trusted;
        if (folder == "/")
            return {};
        const std::size_t slash = folder.rfind('/');
        folder = slash == 0 || slash == std::string::npos ? std::string("/") : folder.substr(0, slash);
    }
}

} // namespace

orbitplot::Checked<std::string, void*> openTrustedModule(const std::string& file, std::string_view what)
{
    const auto refuse = [&](const std::string& cause) {
        return orbitplot::refused("orbitplot's " + std::string(what) + " " + file + " is not loaded: " + cause);
    };
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos)
        return refuse("not an absolute path");
    const std::string name = file.substr(slash + 1);
    // Only the folder part is resolved; the last name stays as given, so that O_NOFOLLOW below can
    // still find it to be a link.
    char* real = ::realpath(slash == 0 ? "/" : file.substr(0, slash).c_str(), nullptr);
    if (!real) {
        if (errno == ENOENT)
            return refuse("it is not installed");
        return refuse(reason(errno));
    }
    const std::string folder(real);
    std::free(real);
    if (const auto trusted = trustedFolders(folder); !trusted)
        return refuse(trusted.why());

    const int holder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (holder < 0)
        return refuse(reason(errno));
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer; the S_ISREG check then
    // refuses it.
    const int fd = ::openat(holder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // Saved at once, since close() may change errno.
    const int openError = errno;
    ::close(holder);
    if (fd < 0) {
        if (openError == ENOENT)
            return refuse("it is not installed");
        if (openError == ELOOP)
            return refuse("it is a symbolic link");
        return refuse(reason(openError));
    }
    struct stat module;
    std::string cause;
    if (::fstat(fd, &module) != 0)
        cause = reason(errno);
    else if (!S_ISREG(module.st_mode))
        cause = "it is not a plain file";
    else if (!trustedOwner(module.st_uid))
        cause = "it belongs to another user (" + std::to_string(module.st_uid) + ")";
    else if (module.st_mode & (S_IWGRP | S_IWOTH))
        cause = "it can be written by others (mode " + octal(module.st_mode) + ")";
    if (!cause.empty()) {
        ::close(fd);
        return refuse(cause);
    }
    // The file checked, by its descriptor.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    // RTLD_NOW makes an unresolved function fail here, with a message, and not at its first call.
    // The mapping outlives the descriptor, which can be closed straight after.
    void* loaded = ::dlopen(opened.c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!loaded)
        return refuse(::dlerror());
    return loaded;
}

} // namespace modules
