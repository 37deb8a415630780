#include "imagefile.h"

#include "palettepng.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

QString cannotwrite(const QString& path, const QString& why)
{
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard output") : path;
    return QStringLiteral("cannot write %1: %2").arg(name, why);
}

// The picture, encoded; empty when the encoder fails.
QByteArray encode(const QImage& image, const QByteArray& format, QString& failure)
{
    // PNG: the few colours of a picture in a palette, packed.
    if (format == "png") {
        if (std::optional<QByteArray> bytes = palettepng(image, failure)) {
            if (!failure.isEmpty())
                failure = QStringLiteral("the PNG image could not be encoded (%1)").arg(failure);
            return *bytes;
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // PNG of more colours: a light compression level, as small as the
    // heaviest for a picture of large flat areas, in a fraction of the time.
    if (format == "png")
        writer.setQuality(70);
    if (!writer.write(image)) {
        failure = QStringLiteral("the %1 image could not be encoded (%2)")
                      .arg(QString::fromLatin1(format.toUpper()), writer.errorString());
        return {};
    }
    return bytes;
}

// All of `bytes` into the open file `fd`; empty, or the system's word for
// what stopped it (the disk full, a file too large, a pipe closed).
QString writeall(int fd, const QByteArray& bytes)
{
    const char* next = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, next, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return QString::fromLocal8Bit(std::strerror(errno));
        }
        next += written;
        left -= written;
    }
    return {};
}

} // namespace

QStringList writableformats()
{
    QStringList names;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        names << QString::fromLatin1(format).toLower();
    names.removeDuplicates();
    names.sort();
    return names;
}

QByteArray formatforpath(const QString& path)
{
    const QString suffix = path == QLatin1String("-") ? QString() : QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return "png";
    if (writableformats().contains(suffix))
        return suffix.toLatin1();
    return {};
}

QString writeimage(const QImage& image, const QString& path, const QByteArray& format,
                   const std::function<bool()>& interrupted)
{
    QString failure;
    const QByteArray bytes = encode(image, format, failure);
    if (!failure.isEmpty())
        return cannotwrite(path, failure);

    if (path == QLatin1String("-")) {
        failure = writeall(STDOUT_FILENO, bytes);
        return failure.isEmpty() ? QString() : cannotwrite(path, failure);
    }

    const QFileInfo target(path);
    if (target.isDir())
        return cannotwrite(path, QStringLiteral("it is a folder"));
    if (target.exists() && !target.isFile()) {
        // A pipe or a device: what the user named is the destination itself.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return cannotwrite(path, out.errorString());
        failure = writeall(out.handle(), bytes);
        return failure.isEmpty() ? QString() : cannotwrite(path, failure);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cannotwrite(path, file.errorString());
    failure = writeall(file.handle(), bytes);
    if (failure.isEmpty() && interrupted && interrupted())
        failure = QStringLiteral("interrupted");
    if (!failure.isEmpty()) {
        file.cancelWriting(); // the unfinished copy goes with `file`
        return failure == QLatin1String("interrupted") ? failure : cannotwrite(path, failure);
    }
    if (!file.commit())
        return cannotwrite(path, file.errorString());
    return {};
}
