#pragma once

#include "picture/geometry.h"
#include "picture/image.h"
#include "renderedpicture.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <cstring>

namespace testpicture {

// QImages of the tests seen as the render path's pictures, and back.
inline picture::Point picturePoint(QPoint point) { return {point.x(), point.y()}; }

inline QImage::Format qImageFormat(picture::Format format)
{
    switch (format) {
    case picture::Format::RGB32:
        return QImage::Format_RGB32;
    case picture::Format::ARGB32:
        return QImage::Format_ARGB32;
    case picture::Format::RGBX64:
        return QImage::Format_RGBX64;
    case picture::Format::RGBA64:
        return QImage::Format_RGBA64;
    default:
        break;
    }
    return QImage::Format_Invalid;
}

// The QImage owns the picture from then on: its pixels go when the last
// copy of the QImage does. A picture that shares its pixels gives the
// QImage a copy of its own, so that writing to one never shows in another.
inline QImage qImageOf(picture::Image image)
{
    if (image.isNull())
        return {};
    auto* kept = new picture::Image(std::move(image));
    std::uint8_t* bits = kept->bits();
    return QImage(bits, kept->width(), kept->height(), qsizetype(kept->bytesPerLine()), qImageFormat(kept->format()),
                  [](void* held) { delete static_cast<picture::Image*>(held); }, kept);
}

// The QImage as a picture over its own pixels, without a copy, with its
// texts (Latin-1), for the rooms that take pictures: the QImage must
// outlive the picture, and nothing writes to it. A format the pictures do
// not hold is converted, and then the picture has pixels of its own.
inline picture::Image pictureOf(const QImage& image)
{
    if (image.isNull())
        return {};
    picture::Image made;
    picture::Format format = picture::Format::Invalid;
    for (const picture::Format each : {picture::Format::RGB32, picture::Format::ARGB32, picture::Format::RGBX64,
                                       picture::Format::RGBA64})
        if (qImageFormat(each) == image.format())
            format = each;
    if (format != picture::Format::Invalid) {
        made = picture::Image::over(const_cast<std::uint8_t*>(image.constBits()), pictureSize(image.size()),
                                    image.bytesPerLine(), format);
    } else {
        format = image.hasAlphaChannel() ? picture::Format::ARGB32 : picture::Format::RGB32;
        const QImage converted = image.convertToFormat(qImageFormat(format));
        made = picture::Image(pictureSize(image.size()), format);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(made.scanLine(y), converted.constScanLine(y), std::size_t(made.bytesPerLine()));
    }
    for (const QString& key : image.textKeys())
        made.setText(key.toLatin1().toStdString(), image.text(key).toLatin1().toStdString());
    return made;
}

} // namespace testpicture
