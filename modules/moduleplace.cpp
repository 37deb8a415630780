#include "moduleplace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <limits.h>
#include <unistd.h>

namespace modules {

namespace {

// The folder that holds `path`, the program's absolute path.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

// `path` with its links resolved, or empty where it is not there.
std::string realPath(const char* path)
{
    char* real = ::realpath(path, nullptr);
    std::string resolved(real ? real : "");
    std::free(real);
    return resolved;
}

} // namespace

orbitplot::Checked<std::string, std::string> modulePlace(std::string_view name, std::string_view buildFolder,
                                                         std::string_view what)
{
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    if (length <= 0 || std::size_t(length) >= sizeof program || program[0] != '/') {
        return orbitplot::refused("orbitplot finds its " + std::string(what) +
                                  " through its own path, /proc/self/exe, which cannot be read (" +
                                  std::strerror(length < 0 ? errno : ENAMETOOLONG) + "); is /proc mounted?");
    }
    const std::string self(program, std::size_t(length));
    // The kernel gives the program's path with its links resolved, and so
    // must the build's, which may lie under a link.
    if (self == realPath(ORBITPLOT_BUILD_PROGRAM))
        return std::string(buildFolder) + "/" + std::string(name);
    return folderOf(self) + "/" ORBITPLOT_MODULES_INSTALLED "/" + std::string(name);
}

} // namespace modules
