#include "imagefile.h"

#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <unistd.h>

namespace {

QString cannotwrite(const QString& path, const QString& why)
{
    const QString name = path == QLatin1String("-") ? QStringLiteral("standard output") : path;
    return QStringLiteral("cannot write %1: %2").arg(name, why);
}

// Encodes into `device`; empty, or the cause of the failure: the device's
// own error (the disk full, a file too large, a pipe closed) before the
// encoder's.
QString encode(const QImage& image, const QByteArray& format, QFileDevice& device)
{
    QImageWriter writer(&device, format);
    // PNG: a light compression level writes the few colours of the picture
    // about as small as the heaviest, in a fraction of the time.
    if (format == "png")
        writer.setQuality(70);
    const QImage written = format == "png" ? indexedcopy(image) : image;
    const bool ok = writer.write(written) && (device.flush() || device.error() == QFileDevice::NoError);
    if (device.error() != QFileDevice::NoError)
        return device.errorString();
    if (!ok)
        return QStringLiteral("the %1 image could not be encoded (%2)").arg(QString::fromLatin1(format.toUpper()),
                                                                            writer.errorString());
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
    if (path == QLatin1String("-")) {
        QFile out;
        if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return cannotwrite(path, out.errorString());
        const QString failure = encode(image, format, out);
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
        const QString failure = encode(image, format, out);
        return failure.isEmpty() ? QString() : cannotwrite(path, failure);
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotwrite(path, file.errorString());
    const QString failure = encode(image, format, file);
    if (!failure.isEmpty()) {
        file.cancelWriting(); // the unfinished copy goes with `file`
        return cannotwrite(path, failure);
    }
    if (interrupted && interrupted()) {
        file.cancelWriting();
        return QStringLiteral("interrupted");
    }
    if (!file.commit())
        return cannotwrite(path, file.errorString());
    return {};
}

QImage indexedcopy(const QImage& image)
{
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    if (indexed.isNull())
        return image;
    QList<QRgb> table;
    QRgb last = 0;
    int lastindex = -1;
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* to = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = from[x] | 0xff000000u;
            if (colour != last || lastindex < 0) {
                lastindex = int(table.indexOf(colour));
                if (lastindex < 0) {
                    if (table.size() == 256)
                        return image;
                    lastindex = int(table.size());
                    table.append(colour);
                }
                last = colour;
            }
            to[x] = uchar(lastindex);
        }
    }
    indexed.setColorTable(table);
    return indexed;
}
