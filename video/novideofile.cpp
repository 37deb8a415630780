// The video file of a build without FFmpeg: it writes nothing and says
// why. The command line refuses videos before this is ever reached.
#include "videofile.h"

#include "files/failure.h"

#include "videobuild.h"

namespace video {

videofile::videofile(const QByteArray& givenPath, codec, QSize, int) : path(givenPath)
{
    throw files::WriteError(givenPath, unavailable());
}

videofile::~videofile() = default;

void videofile::add(const QImage&) {}

void videofile::finish(const std::function<void()>&) {}

} // namespace video
