#include "extendedattributes.h"

#include <QList>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

#include <sys/types.h>
#include <sys/xattr.h>

namespace files {

namespace {

constexpr char accessAcl[] = "system.posix_acl_access";

bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// The bytes that `read` gives, with a buffer as large as it says it needs;
// again if they grew in between. Empty with errno set where it fails.
bool readGrowing(const std::function<ssize_t(char*, std::size_t)>& read, QByteArray& into)
{
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        into.resize(qsizetype(size));
        const ssize_t got = read(into.data(), std::size_t(into.size()));
        if (got >= 0) {
            into.resize(qsizetype(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// "PATH lost WHAT (CAUSE)", told where there is anyone to tell.
void lost(const WarningSink& warn, const QByteArray& path, const char* what, int error)
{
    if (warn)
        warn(std::string(path.constData()) + " lost " + what + " (" + std::strerror(error) + ")");
}

} // namespace

void copyAttributes(const QByteArray& from, int to, const QByteArray& path, const WarningSink& warn)
{
    QByteArray names;
    if (!readGrowing([&](char* list, std::size_t size) { return ::llistxattr(from.constData(), list, size); },
                     names)) {
        if (!unsupported(errno))
            lost(warn, path, "its extended attributes", errno);
        return;
    }
    bool acl = false;
    for (const QByteArray& name : names.split('\0')) {
        if (name.isEmpty() || name == "security.capability")
            continue;
        acl = acl || name == accessAcl;
        QByteArray value;
        const bool read = readGrowing(
            [&](char* bytes, std::size_t size) { return ::lgetxattr(from.constData(), name.constData(), bytes, size); },
            value);
        if (!read || ::fsetxattr(to, name.constData(), value.constData(), std::size_t(value.size()), 0) != 0) {
            if (!unsupported(errno))
                lost(warn, path, ("its extended attribute " + name).constData(), errno);
        }
    }
    // The copy was made under its folder's default ACL, if any, which the
    // file it replaces may not have had: its named users would gain access.
    if (!acl && ::fremovexattr(to, accessAcl) != 0 && errno != ENODATA && !unsupported(errno))
        lost(warn, path, "its permissions without an ACL", errno);
}

} // namespace files
