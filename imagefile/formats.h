#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace imagefile {

// The image formats that this machine's Qt can write, by name (png, bmp,
// ppm, jpeg, ...).
QStringList writableFormats();

// The format that `path` asks for by its suffix: png when it has none or is
// "-" (standard output). Empty when the suffix names no format on offer.
QByteArray formatForPath(const QString& path);

// `image` in `format`. A PNG of few colours gets a palette of its own
// (palettepng.h). Throws files::WriteError when the encoder fails.
QByteArray encode(const QImage& image, const QByteArray& format);

} // namespace imagefile
