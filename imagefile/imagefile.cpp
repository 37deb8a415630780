#include "imagefile.h"

#include "formats.h"
#include "safewrite.h"

namespace imagefile {

void writeimage(const QImage& image, const QByteArray& path, const QByteArray& format,
                const std::function<void()>& beforecommit)
{
    QByteArray bytes;
    try {
        bytes = encode(image, format);
    } catch (const failure& why) {
        throw failure(path.toStdString(), why.what());
    }
    writebytes(bytes, path, beforecommit);
}

} // namespace imagefile
