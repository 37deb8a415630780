#include "moduleplace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <limits.h>
#include <unistd.h>

namespace video {

namespace {

constexpr char moduleName[] = "orbitplot-video.so";

// The folder that holds `path`, the program's absolute path.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// `path` with its links resolved, or empty where it is not there.
QByteArray realPath(const char* path)
{
    char* real = ::realpath(path, nullptr);
    const QByteArray resolved(real);
    std::free(real);
    return resolved;
}

} // namespace

orbitplot::Checked<QString, QByteArray> modulePlace()
{
    char program[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program);
    if (length <= 0 || std::size_t(length) >= sizeof program || program[0] != '/') {
        return orbitplot::refused(
            QStringLiteral("orbitplot finds its video module through its own path, /proc/self/exe, which "
                           "cannot be read (%1); is /proc mounted?")
                .arg(QString::fromLocal8Bit(std::strerror(length < 0 ? errno : ENAMETOOLONG))));
    }
    const QByteArray self(program, qsizetype(length));
    // The kernel gives the program's path with its links resolved, and so
    // must the build's, which may lie under a link.
    if (self == realPath(ORBITPLOT_BUILD_PROGRAM))
        return QByteArray(QByteArrayLiteral(ORBITPLOT_BUILD_MODULE_DIR "/") + moduleName);
    return QByteArray(folderOf(self) + "/" ORBITPLOT_VIDEO_INSTALLED "/" + moduleName);
}

} // namespace video
