#pragma once

#include "picture/image.h"

#include <QImage>
#include <QList>

#include <cstring>

namespace window {

inline QImage::Format qImageFormat(picture::Format format)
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

// The picture as a QImage over its own pixels, without a copy, for a
// widget to paint: the lines of the two are laid out alike. The view reads
// the pixels where they lie, so the picture must outlive it; a painter on
// the view writes to a copy of Qt's own, never to the picture.
inline QImage pictureView(const picture::Image& image)
{
    if (image.isNull())
        return {};
    QImage view(image.constBits(), image.width(), image.height(), qsizetype(image.bytesPerLine()),
                qImageFormat(image.format()));
    if (image.format() == picture::Format::Indexed8) {
        const std::vector<picture::Rgb>& table = image.colourTable();
        view.setColorTable(QList<QRgb>(table.begin(), table.end()));
    }
    return view;
}

// The picture as a QImage over its own pixels, without a copy, that holds
// the picture for as long as the QImage or a copy of it lives: for a
// picture kept beyond the one it came from. Its pixels are read only; a
// painter on it writes to a copy of Qt's own.
inline QImage pictureHeld(picture::Image image)
{
    if (image.isNull())
        return {};
    auto* held = new picture::Image(std::move(image));
    QImage view(held->constBits(), held->width(), held->height(), qsizetype(held->bytesPerLine()),
                qImageFormat(held->format()), [](void* kept) { delete static_cast<picture::Image*>(kept); }, held);
    if (held->format() == picture::Format::Indexed8) {
        const std::vector<picture::Rgb>& table = held->colourTable();
        view.setColorTable(QList<QRgb>(table.begin(), table.end()));
    }
    return view;
}

// The picture as a QImage that a painter draws into: the picture's own
// pixels, taken for itself first where they were shared. The font's "end"
// and a picture stretched to another density are painted so.
inline QImage pictureCanvasView(picture::Image& image)
{
    if (image.isNull())
        return {};
    return QImage(image.bits(), image.width(), image.height(), qsizetype(image.bytesPerLine()),
                  qImageFormat(image.format()));
}

// The QImage as a picture over its own pixels, without a copy, with its
// texts (Latin-1): the QImage must outlive the picture, and nothing writes
// to it. A format the pictures do not hold is converted, and then the
// picture has pixels of its own.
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
    const picture::Size size(image.width(), image.height());
    if (format != picture::Format::Invalid) {
        made = picture::Image::over(const_cast<std::uint8_t*>(image.constBits()), size, image.bytesPerLine(), format);
    } else {
        format = image.hasAlphaChannel() ? picture::Format::ARGB32 : picture::Format::RGB32;
        const QImage converted = image.convertToFormat(qImageFormat(format));
        made = picture::Image(size, format);
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(made.scanLine(y), converted.constScanLine(y), std::size_t(made.bytesPerLine()));
    }
    for (const QString& key : image.textKeys())
        made.setText(key.toLatin1().toStdString(), image.text(key).toLatin1().toStdString());
    return made;
}

} // namespace window
