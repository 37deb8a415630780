#include "cursor.h"

#include <cstdint>

namespace imagewriters {

QByteArray cursorFromIcon(QByteArray icon)
{
    // A header of 6 bytes (reserved, type, count, each 16 bits little
    // endian), then an entry of 16 bytes a picture, its 16-bit planes and
    // bits a pixel at 4 and 6, which a cursor reads as the hotspot's x and y.
    constexpr qsizetype header = 6, entry = 16;
    if (icon.size() < header)
        return icon;
    icon[2] = 2;
    icon[3] = 0;
    const int count = std::uint8_t(icon[4]) | std::uint8_t(icon[5]) << 8;
    for (int i = 0; i < count && header + (i + 1) * entry <= icon.size(); ++i)
        for (qsizetype at = header + i * entry + 4; at < header + i * entry + 8; ++at)
            icon[at] = 0;
    return icon;
}

} // namespace imagewriters
