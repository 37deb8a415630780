#include "extendedattributes.h"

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
bool readGrowing(const std::function<ssize_t(char*, std::size_t)>& read, std::string& into)
{
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return false;
        into.resize(std::size_t(size));
        const ssize_t got = read(into.data(), into.size());
        if (got >= 0) {
            into.resize(std::size_t(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// "PATH lost WHAT (CAUSE)", told where there is anyone to tell.
void lost(const WarningSink& warn, const std::string& path, const std::string& what, int error)
{
    if (warn)
        warn(path + " lost " + what + " (" + std::strerror(error) + ")");
}

} // namespace

void copyAttributes(const std::string& from, int to, const std::string& path, const WarningSink& warn)
{
    std::string names;
    if (!readGrowing([&](char* list, std::size_t size) { return ::llistxattr(from.c_str(), list, size); },
                     names)) {
        if (!unsupported(errno))
            lost(warn, path, "its extended attributes", errno);
        return;
    }
    bool acl = false;
    // The names, each ended by a NUL.
    for (std::size_t at = 0; at < names.size();) {
        std::size_t end = names.find('\0', at);
        if (end == std::string::npos)
            end = names.size();
        const std::string name = names.substr(at, end - at);
        at = end + 1;
        if (name.empty() || name == "security.capability")
            continue;
        acl = acl || name == accessAcl;
        std::string value;
        const bool read = readGrowing(
            [&](char* bytes, std::size_t size) { return ::lgetxattr(from.c_str(), name.c_str(), bytes, size); },
            value);
        if (!read || ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            if (!unsupported(errno))
                lost(warn, path, "its extended attribute " + name, errno);
        }
    }
    // The copy was made under its folder's default ACL, if any, which the
    // file it replaces may not have had: its named users would gain access.
    if (!acl && ::fremovexattr(to, accessAcl) != 0 && errno != ENODATA && !unsupported(errno))
        lost(warn, path, "its permissions without an ACL", errno);
}

} // namespace files
