#include "largepageimage.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace canvas {

QImage largePageImage(QSize size, QImage::Format format)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr qsizetype largePage = qsizetype(2) << 20;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.width() > 0 && size.height() > 0 && depth % 8 == 0) {
        // Lines of whole 32-bit words, as QImage lays them out itself.
        const qsizetype lineBytes = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
        const qsizetype bytes = lineBytes * size.height();
        if (bytes >= largePage && bytes / size.height() == lineBytes && lineBytes <= INT32_MAX) {
            const qsizetype rounded = (bytes + largePage - 1) / largePage * largePage;
            void* memory = std::aligned_alloc(std::size_t(largePage), std::size_t(rounded));
            if (!memory)
                return {};
            // Only a hint: where it is refused, the pages are small.
            madvise(memory, std::size_t(rounded), MADV_HUGEPAGE);
            return QImage(static_cast<uchar*>(memory), size.width(), size.height(), lineBytes, format, std::free,
                          memory);
        }
    }
#endif
    return QImage(size, format);
}

} // namespace canvas
