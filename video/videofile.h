#pragma once

#include "videoformat.h"
#include "videoplugin.h"

#include "picture/image.h"

#include <functional>
#include <memory>
#include <string>

namespace video {

// A video written through the video module, loaded for it: each call
// throws files::WriteError, naming the file and the cause (the module not
// to be found or not to be trusted, this machine's FFmpeg without the
// encoder, a full disk). Written as a picture is (files/safewrite.h):
// a new copy put in place by finish(), which, dropped before, leaves
// nothing; or into a pipe or a device as it stands.
class VideoFile {
public:
    // `path` as the bytes of its name, at `quality` on the codec's scale,
    // -1 its standard. What its new copy cannot keep of the old file is
    // told to `warn`.
    VideoFile(const std::string& path, Codec which, picture::Size size, int fps, int quality = -1,
              const files::WarningSink& warn = {});
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    void add(const picture::Image& frame);
    // beforeCommit() is the last chance to call the writing off.
    void finish(const std::function<void()>& beforeCommit = {});

private:
    std::string m_path;
    void* m_module = nullptr;
    std::unique_ptr<VideoSink> m_sink;
};

} // namespace video
