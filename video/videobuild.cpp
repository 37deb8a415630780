/*
 * Reports, by a compile-time switch, whether videos can be written, empty meaning yes.
 */
#include "videobuild.h"

namespace video {

std::string unavailable()
{
#if ORBITPLOT_WITH_VIDEO
    return {};
#else
    return "videos need orbitplot built with FFmpeg (Debian's libavcodec-dev, libavformat-dev, libswscale-dev)";
#endif
}

} // namespace video
