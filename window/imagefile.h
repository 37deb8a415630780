#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>

// The image formats that this machine's Qt can write, by name (png, bmp,
// ppm, jpeg, ...).
QStringList writableformats();

// The format that `path` asks for by its suffix: png when it has none or is
// "-" (standard output). Empty when the suffix names no format on offer.
QByteArray formatforpath(const QString& path);

// Writes `image` to `path` in `format`, or to standard output for "-".
// A regular file (or a new one) is written beside it and renamed over it
// only when complete, so a failure leaves it as it was and nothing else
// behind. Anything else that exists there (a pipe, a device) is written
// into directly, never replaced. Before a file is put in place,
// interrupted() may still call it off. Returns an empty string, or what
// went wrong, naming the cause.
QString writeimage(const QImage& image, const QString& path, const QByteArray& format,
                   const std::function<bool()>& interrupted = {});
