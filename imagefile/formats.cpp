#include "formats.h"

#include "cursor.h"
#include "palettepng.h"
#include "pngstream.h"

#include "files/failure.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <new>

namespace imagefile {

QStringList writableFormats()
{
    QStringList names;
    for (const QByteArray& format : QImageWriter::supportedImageFormats())
        names << QString::fromLatin1(format).toLower();
    names.removeDuplicates();
    names.sort();
    return names;
}

QByteArray formatForPath(const QString& path)
{
    const QString suffix = path == QLatin1String("-") ? QString() : QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return "png";
    if (writableFormats().contains(suffix))
        return suffix.toLatin1();
    return {};
}

QByteArray encode(const QImage& image, const QByteArray& format)
{
    // PNG: the few colours of a picture in a palette, packed; more, in
    // full colour, written as a picture in strips is.
    if (format == "png") {
        try {
            if (std::optional<QByteArray> bytes = palettePng(image))
                return *bytes;
            return fullColourPng(image);
        } catch (const std::bad_alloc&) {
            throw files::WriteError("the PNG image could not be encoded (out of memory)");
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw files::WriteError(QStringLiteral("the %1 image could not be encoded (%2)")
                          .arg(QString::fromLatin1(format.toUpper()), writer.errorString())
                          .toStdString());
    // Qt writes a cursor as an icon.
    if (format == "cur")
        return cursorFromIcon(bytes);
    return bytes;
}

} // namespace imagefile
