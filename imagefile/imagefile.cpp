#include "imagefile.h"

#include "formats.h"

#include "files/failure.h"
#include "files/safewrite.h"

namespace imagefile {

void writeImage(const QImage& image, const QByteArray& path, const QByteArray& format,
                const std::function<void()>& beforeCommit, const files::WarningSink& warn)
{
    QByteArray bytes;
    try {
        bytes = encode(image, format);
    } catch (const files::WriteError& why) {
        throw files::WriteError(path.toStdString(), why.what());
    }
    files::writeBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())), path.toStdString(), beforeCommit,
                      warn);
}

} // namespace imagefile
