#include "videobuild.h"

namespace video {

QString unavailable()
{
#if ORBITPLOT_WITH_VIDEO
    return {};
#else
    return QStringLiteral("videos need orbitplot built with FFmpeg (Debian's libavcodec-dev, libavformat-dev, "
                          "libswscale-dev)");
#endif
}

} // namespace video
