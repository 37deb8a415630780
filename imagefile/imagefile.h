#pragma once

#include "errors/errors.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

namespace imagefile {

// A picture that could not be encoded or written; what() says why, naming
// the file, as the bytes of its name, and the cause.
class failure : public orbitplot::WriteFailure {
public:
    using orbitplot::WriteFailure::WriteFailure;
    failure(const QByteArray& path, const QString& why) : WriteFailure(path.toStdString(), why.toStdString()) {}
};

// Writes `image` to `path`, the bytes of a file's name, in `format` (as
// formats.h names them), or to standard output for "-". A regular file (or a new one) is written beside
// it and renamed over it only when complete, so a failure leaves it as it
// was and nothing else behind. Anything else that exists there (a pipe, a
// device) is written into directly, never replaced. beforecommit(), if
// given, is called once the new file is complete, before it is put in
// place: what it throws leaves the old file as it was and comes out here.
// A new copy keeps the old file's mode (but no set-ID or sticky bit), its
// owner and group where it may, its ACL and extended attributes. Throws
// failure.
void writeimage(const QImage& image, const QByteArray& path, const QByteArray& format,
                const std::function<void()>& beforecommit = {});

} // namespace imagefile
