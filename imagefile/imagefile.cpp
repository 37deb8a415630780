#include "imagefile.h"

#include "formats.h"

#include "files/failure.h"
#include "files/safewrite.h"

namespace imagefile {

void writeimage(const QImage& image, const QByteArray& path, const QByteArray& format,
                const std::function<void()>& beforecommit)
{
    QByteArray bytes;
    try {
        bytes = encode(image, format);
    } catch (const files::failure& why) {
        throw files::failure(path.toStdString(), why.what());
    }
    files::writebytes(bytes, path, beforecommit);
}

} // namespace imagefile
