#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <memory>

namespace video {

// How a video of a name is encoded: H.264 in .mp4 and .mkv, VP9 in .webm,
// or, where lossless, FFV1 in .mkv, its frames' colours kept exactly.
enum class codec { h264, vp9, ffv1 };

// The codec of a video of that name (lossless: FFV1, for .mkv only), or
// nothing with `why` said where there is none.
std::optional<codec> codecfor(const QString& path, bool lossless, QString& why);

// Why a video of `size` cannot be encoded in `which`, or empty: H.264
// and VP9 take an even width and height.
QString cannotencode(codec which, QSize size);

// A video written frame by frame through FFmpeg's libraries (libavformat
// and libavcodec), which do what no code of ours should: the codecs and
// their containers. It is written beside its place and renamed over it only
// when finished, so a failure or an interruption leaves nothing. Each call
// throws imagefile::failure, naming the file and the cause, where FFmpeg
// fails or this machine's FFmpeg lacks the encoder.
class videowriter {
public:
    // `path` as the bytes of its name.
    videowriter(const QByteArray& path, codec which, QSize size, int fps);
    ~videowriter();
    videowriter(const videowriter&) = delete;
    videowriter& operator=(const videowriter&) = delete;

    // The next frame, of the size given.
    void add(const QImage& frame);
    // The last frames out of the encoder, and the file put in place;
    // beforecommit() is its last chance to call the writing off.
    void finish(const std::function<void()>& beforecommit = {});

    struct state;

private:
    std::unique_ptr<state> ffmpeg;
};

} // namespace video
