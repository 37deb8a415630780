// The video file of a build without FFmpeg: it writes nothing and says
// why. The command line refuses videos before this is ever reached.
#include "videofile.h"

#include "files/failure.h"

#include "videobuild.h"

namespace video {

VideoFile::VideoFile(const std::string& givenPath, Codec, picture::Size, int, int, const files::WarningSink&)
    : m_path(givenPath)
{
    throw files::WriteError(givenPath, unavailable());
}

VideoFile::~VideoFile() = default;

void VideoFile::add(const picture::Image&) {}

void VideoFile::finish(const std::function<void()>&) {}

} // namespace video
