#pragma once

#include "videoformat.h"

#include "files/warningsink.h"

#include "picture/image.h"

#include <memory>
#include <string>

namespace video {

// A video written frame by frame through FFmpeg's libraries (libavformat
// and libavcodec), which do what no code of ours should: the codecs and
// their containers. It is written as every file of ours is
// (files/safewrite.h): a pipe or a device written into, in fragments
// where the container would go back over what it wrote; any other file
// as a new copy beside it, put in place only when finished, so that a
// failure or an interruption leaves nothing. Each call
// throws files::WriteError, naming the file and the cause, where FFmpeg
// fails or this machine's FFmpeg lacks the encoder.
class VideoWriter {
public:
    // `path` as the bytes of its name; what its new copy cannot keep of
    // the old file is told to `warn`.
    // At `quality` on the codec's scale (videoformat.h); FFV1 has none.
    VideoWriter(const std::string& path, Codec which, picture::Size size, int fps, int quality,
                const files::WarningSink& warn = {});
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The next frame, of the size given.
    void add(const picture::Image& frame);
    // The last frames out of the encoder, and the container's end.
    void finish();
    // The file put in place.
    void commit();

    struct State;

private:
    std::unique_ptr<State> m_ffmpeg;
};

} // namespace video
