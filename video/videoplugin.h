#pragma once

#include "files/warningsink.h"

#include "picture/image.h"

#include <string>

// What the video module (orbitplot-video.so, which alone links FFmpeg's
// libraries) offers the program, which loads it only to write a video: a
// program that links FFmpeg maps some fifty libraries at every start. No
// exception crosses between them; each call says why it failed.
namespace video {

class VideoSink {
public:
    virtual ~VideoSink() = default; // an unfinished video is removed
    virtual bool add(const picture::Image& frame, std::string& why) = 0;
    // The encoder's last frames and the container's end, in the file
    // beside the video's place.
    virtual bool finish(std::string& why) = 0;
    // The finished file put in place.
    virtual bool commit(std::string& why) = 0;
};

// The module's one entry: a video at `path` (the bytes of its name), in
// codec `which` (videoformat.h's codec) at `quality` on its scale (unused
// for FFV1), or null with `why` said. What its new copy cannot keep
// of the old file is told to `warn`, if given.
using OpenSink = VideoSink* (*)(const char* path, int which, int width, int height, int fps, int quality,
                                const files::WarningSink* warn, std::string* why);
inline constexpr char openSinkName[] = "orbitplot_open_video";

} // namespace video
