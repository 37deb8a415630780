#include "imagefile.h"

#include "formats.h"

#include "files/failure.h"
#include "files/safewrite.h"

namespace imagefile {

void writeImage(const picture::Image& image, const std::string& path, std::string_view format,
                const std::function<void()>& beforeCommit, const files::WarningSink& warn)
{
    // Only the encoder's failures are named by the file here; the safe
    // writer names it in its own.
    bool encoded = false;
    try {
        encode(image, format, [&](std::string_view bytes) {
            encoded = true;
            files::writeBytes(bytes, path, beforeCommit, warn);
        });
    } catch (const files::WriteError& why) {
        if (encoded)
            throw;
        throw files::WriteError(path, why.what());
    }
}

} // namespace imagefile
