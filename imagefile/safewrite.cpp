#include "safewrite.h"

#include "imagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace imagefile {

namespace {

[[noreturn]] void fail(const QString& path, const QString& why)
{
    throw failure(cannotwrite(path, why).toStdString());
}

void mustwriteall(int fd, const QByteArray& bytes, const QString& path)
{
    if (const int error = writeall(fd, bytes, ::write))
        fail(path, QString::fromLocal8Bit(std::strerror(error)));
}

} // namespace

QString cannotwrite(const QString& path, const QString& why)
{
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard output") : path;
    return QStringLiteral("cannot write %1: %2").arg(name, why);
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
            return errno;
        }
        next += written;
        left -= written;
    }
    return 0;
}

void writebytes(const QByteArray& bytes, const QString& path, const std::function<void()>& beforecommit)
{
    if (path == QLatin1String("-")) {
        mustwriteall(STDOUT_FILENO, bytes, path);
        return;
    }

    const QFileInfo target(path);
    if (target.isDir())
        fail(path, QStringLiteral("it is a folder"));
    if (target.exists() && !target.isFile()) {
        // A pipe or a device: what the user named is the destination itself.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            fail(path, out.errorString());
        mustwriteall(out.handle(), bytes, path);
        return;
    }

    // Until it is committed, the new copy is removed with `file`, whatever
    // ends this.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail(path, file.errorString());
    mustwriteall(file.handle(), bytes, path);
    if (beforecommit)
        beforecommit();
    if (!file.commit())
        fail(path, file.errorString());
}

} // namespace imagefile
