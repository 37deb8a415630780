#pragma once

// The render path's pictures as the tests judge them: through Qt's, so
// that what they compare and count is what they compared before.

#include "picture/image.h"

#include <QImage>
#include <QPoint>
#include <QSize>

#include <utility>

namespace testpicture {

inline QImage::Format qtFormat(picture::Format format)
{
    switch (format) {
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

// The picture as a QImage over its pixels that holds it while it lives.
inline QImage qImage(picture::Image image)
{
    if (image.isNull())
        return {};
    auto* held = new picture::Image(std::move(image));
    return QImage(held->constBits(), held->width(), held->height(), qsizetype(held->bytesPerLine()),
                  qtFormat(held->format()), [](void* kept) { delete static_cast<picture::Image*>(kept); }, held);
}

inline QSize qSize(picture::Size size)
{
    return {size.width(), size.height()};
}

inline QPoint qPoint(picture::Point point)
{
    return {point.x(), point.y()};
}

inline picture::Size pictureSize(QSize size)
{
    return {size.width(), size.height()};
}

} // namespace testpicture
