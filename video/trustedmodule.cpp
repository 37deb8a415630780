/*
 * Loads a shared object after checking who could have changed it. The folder's real path is
 * resolved and checked up to the root, then the file is opened relative to that folder and checked
 * through its descriptor. dlopen() gets the same descriptor by way of /proc/self/fd, so the file
 * checked is the file loaded even if its name is replaced in between. The first check to fail ends
 * the work, and its cause is returned as text.
 */
#include "trustedmodule.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace video {

namespace {

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The mask drops the file type bits and keeps the permissions with the set-id and sticky bits:
// 0100664 becomes "0664".
QString octal(mode_t mode)
{
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

bool trustedOwner(uid_t owner)
{
    return owner == 0 || owner == ::getuid();
}

// Whether the folder `name`, as lstat() found it, can hold only what root
// or the user put there, or why it could hold a module planted by someone
// else.
orbitplot::Checked<QString> trustedFolder(const QByteArray& name, const struct stat& folder)
{
    const QString shown = QString::fromLocal8Bit(name);
    if (!S_ISDIR(folder.st_mode))
        return orbitplot::refused(QStringLiteral("%1 is not a folder").arg(shown));
    if (!trustedOwner(folder.st_uid))
        return orbitplot::refused(
            QStringLiteral("its folder %1 belongs to another user (%2)").arg(shown).arg(folder.st_uid));
    // Write access for group or others is accepted only with the sticky bit, under which users
    // cannot rename or remove entries that others own. Mode 1777 passes, 0775 is refused.
    if ((folder.st_mode & (S_IWGRP | S_IWOTH)) && !(folder.st_mode & S_ISVTX))
        return orbitplot::refused(
            QStringLiteral("its folder %1 can be written by others (mode %2)").arg(shown, octal(folder.st_mode)));
    return {};
}

// Whether the folder at the real path `folder` and those above it can be
// changed only by root or the user, or why not.
orbitplot::Checked<QString> trustedFolders(QByteArray folder)
{
    // Climbs one folder at a time, as from /usr/lib to /usr to /, and checks the root as well
    // before it succeeds. It needs an absolute path with links resolved, because lstat() does not
    // follow a link and would report it as no folder.
    for (;;) {
        struct stat status;
        if (::lstat(folder.constData(), &status) != 0)
            return orbitplot::refused(QStringLiteral("%1: %2").arg(QString::fromLocal8Bit(folder), reason(errno)));
        if (const auto trusted = trustedFolder(folder, status); !trusted)
            return trusted;
        if (folder == "/")
            return {};
        const qsizetype slash = folder.lastIndexOf('/');
        folder = slash <= 0 ? QByteArray("/") : folder.left(slash);
    }
}

} // namespace

// On success the caller gets the handle from dlopen(), which nothing here closes.
orbitplot::Checked<QString, void*> openTrustedModule(const QByteArray& file)
{
    const QString shown = QString::fromLocal8Bit(file);
    const auto refuse = [&](const QString& cause) {
        return orbitplot::refused(QStringLiteral("orbitplot's video module %1 is not loaded: %2").arg(shown, cause));
    };
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0)
        return refuse(QStringLiteral("not an absolute path"));
    const QByteArray name = file.mid(slash + 1);
    // Only the folder is resolved, not the file's own name, so that a link in the last place is
    // still noticed when the file is opened.
    char* real = ::realpath(slash == 0 ? "/" : file.left(slash).constData(), nullptr);
    if (!real) {
        if (errno == ENOENT)
            return refuse(QStringLiteral("it is not installed"));
        return refuse(reason(errno));
    }
    const QByteArray folder(real);
    std::free(real);
    if (const auto trusted = trustedFolders(folder); !trusted)
        return refuse(trusted.why());

    const int holder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (holder < 0)
        return refuse(reason(errno));
    // O_NOFOLLOW makes a symbolic link fail with ELOOP. O_NONBLOCK keeps the open from waiting on
    // a pipe, which the check for a plain file then refuses.
    const int fd = ::openat(holder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    // Saved at once, since close() may change errno.
    const int openError = errno;
    ::close(holder);
    if (fd < 0) {
        if (openError == ENOENT)
            return refuse(QStringLiteral("it is not installed"));
        if (openError == ELOOP)
            return refuse(QStringLiteral("it is a symbolic link"));
        return refuse(reason(openError));
    }
    struct stat module;
    QString cause;
    if (::fstat(fd, &module) != 0)
        cause = reason(errno);
    else if (!S_ISREG(module.st_mode))
        cause = QStringLiteral("it is not a plain file");
    else if (!trustedOwner(module.st_uid))
        cause = QStringLiteral("it belongs to another user (%1)").arg(module.st_uid);
    else if (module.st_mode & (S_IWGRP | S_IWOTH))
        cause = QStringLiteral("it can be written by others (mode %1)").arg(octal(module.st_mode));
    // The checks above just record a cause, so that the descriptor is closed in one place before
    // refusing.
    if (!cause.isEmpty()) {
        ::close(fd);
        return refuse(cause);
    }
    // The file checked, by its descriptor.
    const QByteArray opened = "/proc/self/fd/" + QByteArray::number(fd);
    // RTLD_NOW resolves symbols at once, so a missing one is reported here and not at a later
    // call. RTLD_LOCAL keeps the module's symbols from libraries loaded afterwards. The mapping
    // outlives the descriptor, which can be closed straight away.
    void* loaded = ::dlopen(opened.constData(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd);
    if (!loaded)
        return refuse(QString::fromLocal8Bit(::dlerror()));
    return loaded;
}

} // namespace video
