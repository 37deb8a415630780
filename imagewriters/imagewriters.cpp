// The image module's entries: the picture handed over as a QImage over its
// own pixels, without a copy, written by QImageWriter; every failure, and
// every exception, turned into the words that say why.
#include "cursor.h"

#include "imagefile/imagemodule.h"
#include "picture/image.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace {

QImage::Format qImageFormat(int format)
{
    switch (picture::Format(format)) {
    case picture::Format::Indexed8:
        return QImage::Format_Indexed8;
    case picture::Format::RGB32:
        return QImage::Format_RGB32;
    case picture::Format::ARGB32:
        return QImage::Format_ARGB32;
    case picture::Format::RGB888:
        return QImage::Format_RGB888;
    case picture::Format::RGBA8888:
        return QImage::Format_RGBA8888;
    case picture::Format::RGBX64:
        return QImage::Format_RGBX64;
    case picture::Format::RGBA64:
        return QImage::Format_RGBA64;
    case picture::Format::Invalid:
        break;
    }
    return QImage::Format_Invalid;
}

// The picture as Qt's writers take it: its pixels where they lie, its
// colour table and its texts.
QImage viewOf(const OrbitplotImagePicture& picture)
{
    QImage view(picture.bits, picture.width, picture.height, qsizetype(picture.bytesPerLine),
                qImageFormat(picture.format));
    if (picture.colourCount > 0)
        view.setColorTable(QList<QRgb>(picture.colours, picture.colours + picture.colourCount));
    for (int i = 0; i < picture.textCount; ++i)
        view.setText(QString::fromLatin1(picture.textKeys[i]), QString::fromLatin1(picture.textValues[i]));
    return view;
}

void say(const std::string& words, char* why, std::size_t whySize)
{
    if (whySize == 0)
        return;
    const std::size_t length = std::min(words.size(), whySize - 1);
    std::memcpy(why, words.data(), length);
    why[length] = '\0';
}

QByteArray encoded(const OrbitplotImagePicture& picture, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(viewOf(picture)))
        throw std::runtime_error(QStringLiteral("the %1 image could not be encoded (%2)")
                                     .arg(QString::fromLatin1(format.toUpper()), writer.errorString())
                                     .toStdString());
    // Qt writes a cursor as an icon.
    if (format == "cur")
        return imagewriters::cursorFromIcon(bytes);
    return bytes;
}

} // namespace

extern "C" __attribute__((visibility("default"))) const char* orbitplot_image_formats()
{
    static const std::string list = [] {
        QStringList names;
        for (const QByteArray& format : QImageWriter::supportedImageFormats())
            names << QString::fromLatin1(format).toLower();
        names.removeDuplicates();
        names.sort();
        return names.join(QLatin1Char(' ')).toStdString();
    }();
    return list.c_str();
}

extern "C" __attribute__((visibility("default"))) int
orbitplot_encode_image(const OrbitplotImagePicture* picture, const char* format, void** held, const char** bytes,
                       std::size_t* size, char* why, std::size_t whySize)
{
    const QByteArray name(format);
    try {
        // The bytes stay where the writer made them until the program has
        // written them: a picture's file may be most of the memory left.
        auto* made = new QByteArray(encoded(*picture, name));
        *held = made;
        *bytes = made->constData();
        *size = std::size_t(made->size());
        return 0;
    } catch (const std::bad_alloc&) {
        return 2;
    } catch (const std::exception& failure) {
        say(failure.what(), why, whySize);
    } catch (...) {
        say("the " + name.toUpper().toStdString() + " image could not be encoded", why, whySize);
    }
    return 1;
}

extern "C" __attribute__((visibility("default"))) void orbitplot_free_image_bytes(void* held)
{
    delete static_cast<QByteArray*>(held);
}
