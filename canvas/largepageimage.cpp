#include "largepageimage.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace canvas {

QImage largepageimage(QSize size, QImage::Format format)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr qsizetype largepage = qsizetype(2) << 20;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.width() > 0 && size.height() > 0 && depth % 8 == 0) {
        // Lines of whole 32-bit words, as QImage lays them out itself.
        const qsizetype linebytes = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
        const qsizetype bytes = linebytes * size.height();
        if (bytes >= largepage && bytes / size.height() == linebytes && linebytes <= INT32_MAX) {
            const qsizetype rounded = (bytes + largepage - 1) / largepage * largepage;
            void* memory = std::aligned_alloc(std::size_t(largepage), std::size_t(rounded));
            if (!memory)
                return {};
            // Only a hint: where it is refused, the pages are small.
            madvise(memory, std::size_t(rounded), MADV_HUGEPAGE);
            return QImage(static_cast<uchar*>(memory), size.width(), size.height(), linebytes, format, std::free,
                          memory);
        }
    }
#endif
    return QImage(size, format);
}

} // namespace canvas
