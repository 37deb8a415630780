#pragma once

#include "picture/image.h"

#include <QImage>

namespace app {

inline QImage::Format qImageFormat(const picture::Image& image)
{
    QImage::Format format = QImage::Format_Invalid;
    switch (image.format()) {
    case picture::Format::RGB32:
        format = QImage::Format_RGB32;
        break;
    case picture::Format::ARGB32:
        format = QImage::Format_ARGB32;
        break;
    case picture::Format::RGBX64:
        format = QImage::Format_RGBX64;
        break;
    case picture::Format::RGBA64:
        format = QImage::Format_RGBA64;
        break;
    default:
        break;
    }
    return format;
}

// A picture of the render path as a read-only QImage over its own pixels,
// without a copy, for the image writers that still take Qt's pictures.
// The picture must outlive the view.
inline QImage qImageView(const picture::Image& image)
{
    if (image.isNull() || qImageFormat(image) == QImage::Format_Invalid)
        return {};
    return QImage(image.constBits(), image.width(), image.height(), qsizetype(image.bytesPerLine()),
                  qImageFormat(image));
}

// The same view, holding the picture for as long as it or a copy of it
// lives: for a writer that keeps the picture beyond the call.
inline QImage qImageHeld(picture::Image image)
{
    if (image.isNull() || qImageFormat(image) == QImage::Format_Invalid)
        return {};
    auto* held = new picture::Image(std::move(image));
    return QImage(held->constBits(), held->width(), held->height(), qsizetype(held->bytesPerLine()),
                  qImageFormat(*held), [](void* kept) { delete static_cast<picture::Image*>(kept); }, held);
}

inline QSize qSize(picture::Size size)
{
    return {size.width(), size.height()};
}

} // namespace app
