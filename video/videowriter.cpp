#include "videowriter.h"

#include "files/failure.h"
#include "files/safewrite.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace video {

namespace {

const char* encoderName(Codec which)
{
    switch (which) {
    case Codec::H264:
        return "libx264";
    case Codec::Vp9:
        return "libvpx-vp9";
    case Codec::Ffv1:
        return "ffv1";
    }
    return "";
}

std::string errorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

} // namespace

// FFmpeg's callbacks give what they write as bytes it may not change from
// its version 61 on, as plain bytes before.
#if LIBAVFORMAT_VERSION_MAJOR >= 61
using WrittenBytes = const uint8_t*;
#else
using WrittenBytes = uint8_t*;
#endif

struct VideoWriter::State {
    std::string path; // the video's place
    Codec which;
    picture::Size size;
    // Written as every file of ours is: into a pipe or a device as it
    // stands, any other file as a new copy put in place when finished.
    std::optional<files::StreamedFile> file;
    std::string failed; // why the file took no more bytes
    AVIOContext* output = nullptr;
    AVFormatContext* container = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* converter = nullptr;
    std::int64_t frames = 0;

    [[noreturn]] void fail(const std::string& why) const
    {
        throw files::WriteError(path, why);
    }
    void check(int result, const char* doing) const
    {
        if (!failed.empty())
            throw files::WriteError(failed);
        if (result < 0)
            fail(std::string(doing) + " (" + errorText(result) + ")");
    }

    // FFmpeg's output, through the file; what stops it is kept to be told.
    static int write(void* opaque, WrittenBytes bytes, int size)
    {
        State& s = *static_cast<State*>(opaque);
        try {
            s.file->write(std::string_view(reinterpret_cast<const char*>(bytes), std::size_t(size)));
            return size;
        } catch (const std::exception& failure) {
            s.failed = failure.what();
        }
        return AVERROR(EIO);
    }
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence)
    {
        State& s = *static_cast<State*>(opaque);
        if (whence & AVSEEK_SIZE)
            return AVERROR(ENOSYS);
        try {
            return s.file->seek(offset, whence & ~AVSEEK_FORCE);
        } catch (const std::exception& failure) {
            s.failed = failure.what();
        }
        return AVERROR(EIO);
    }

    // Everything the encoder has ready, into the container. Each packet
    // lasts a frame: a container that is told no duration ends its last
    // frame where it starts, and players drop it.
    void drain()
    {
        for (;;) {
            const int result = avcodec_receive_packet(encoder, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return;
            check(result, "the encoder failed");
            if (packet->duration <= 0)
                packet->duration = 1;
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(container, packet), "the video could not be written");
        }
    }

    ~State()
    {
        if (converter)
            sws_freeContext(converter);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&encoder);
        avformat_free_context(container);
        if (output) {
            av_freep(&output->buffer);
            avio_context_free(&output);
        }
        // An unfinished file is dropped with `file`.
    }
};

VideoWriter::VideoWriter(const std::string& path, Codec which, picture::Size size, int fps, int quality,
                         const files::WarningSink& warn)
    : m_ffmpeg(std::make_unique<State>())
{
    State& s = *m_ffmpeg;
    s.path = path;
    s.which = which;
    s.size = size;
    // Every failure is told in a message of ours; FFmpeg's own notes would
    // only crowd the terminal.
    av_log_set_level(AV_LOG_QUIET);
    const AVCodec* found = avcodec_find_encoder_by_name(encoderName(which));
    if (!found)
        s.fail("this machine's FFmpeg has no " + std::string(encoderName(which)) +
               " encoder (Debian's libavcodec59 has it)");
    s.file.emplace(path, files::StreamedFile::InPlace::Refused, warn);
    const bool seekable = s.file->seekable();
    constexpr int buffered = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(av_malloc(buffered));
    if (buffer)
        s.output = avio_alloc_context(buffer, buffered, 1, &s, nullptr, &State::write,
                                      seekable ? &State::seek : nullptr);
    if (!s.output) {
        av_free(buffer);
        s.fail("out of memory");
    }

    const AVOutputFormat* format = av_guess_format(nullptr, path.c_str(), nullptr);
    s.check(avformat_alloc_output_context2(&s.container, format, nullptr, nullptr), "no container for the video");
    s.container->pb = s.output;
    s.stream = avformat_new_stream(s.container, nullptr);
    s.encoder = avcodec_alloc_context3(found);
    s.picture = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.encoder || !s.picture || !s.packet)
        s.fail("out of memory");
    s.encoder->width = size.width();
    s.encoder->height = size.height();
    s.encoder->time_base = AVRational{1, fps};
    s.encoder->framerate = AVRational{fps, 1};
    s.encoder->gop_size = 2 * fps;
    s.encoder->pix_fmt = which == Codec::Ffv1 ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
    // Every core the encoder can use.
    s.encoder->thread_count = 0;
    // The constant quality asked, on the encoder's own scale.
    const std::string crf = std::to_string(quality);
    if (which == Codec::H264) {
        av_opt_set(s.encoder->priv_data, "preset", "fast", 0);
        av_opt_set(s.encoder->priv_data, "crf", crf.c_str(), 0);
    } else if (which == Codec::Vp9) {
        // Constant quality, at the speed that keeps a turntable's encoding
        // within a few times its drawing.
        av_opt_set(s.encoder->priv_data, "crf", crf.c_str(), 0);
        s.encoder->bit_rate = 0;
        av_opt_set(s.encoder->priv_data, "deadline", "realtime", 0);
        av_opt_set_int(s.encoder->priv_data, "cpu-used", 8, 0);
        av_opt_set_int(s.encoder->priv_data, "row-mt", 1, 0);
        av_opt_set_int(s.encoder->priv_data, "tile-columns", 2, 0);
    } else {
        // FFV1 version 3 in slices, which its threads share.
        av_opt_set_int(s.encoder->priv_data, "level", 3, 0);
        av_opt_set_int(s.encoder->priv_data, "slices", 16, 0);
    }
    if (s.container->oformat->flags & AVFMT_GLOBALHEADER)
        s.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    s.check(avcodec_open2(s.encoder, found, nullptr), "the encoder could not be opened");
    s.check(avcodec_parameters_from_context(s.stream->codecpar, s.encoder), "the encoder's parameters");
    s.stream->time_base = s.encoder->time_base;
    s.stream->avg_frame_rate = s.encoder->framerate;
    // An MP4 writes its index last, going back over what it wrote; into a
    // pipe or a device it is written in fragments instead, each whole as
    // it goes. Matroska and WebM need no going back.
    AVDictionary* options = nullptr;
    if (!seekable && std::string_view(s.container->oformat->name) == "mp4")
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    const int header = avformat_write_header(s.container, &options);
    av_dict_free(&options);
    s.check(header, "the video's header could not be written");

    s.picture->format = s.encoder->pix_fmt;
    s.picture->width = size.width();
    s.picture->height = size.height();
    s.check(av_frame_get_buffer(s.picture, 0), "no memory for a frame");
    // The frames come as 32-bit pixels (picture::Rgb, 0xAARRGGBB): blue,
    // green, red, alpha in memory on this machine's byte order.
    s.converter = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                                 s.encoder->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!s.converter)
        s.fail("no conversion of the frames' colours");
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::add(const picture::Image& frame)
{
    State& s = *m_ffmpeg;
    const picture::Image pixels =
        frame.format() == picture::Format::RGB32 || frame.format() == picture::Format::ARGB32
            ? frame
            : frame.convertToFormat(picture::Format::RGB32);
    s.check(av_frame_make_writable(s.picture), "no memory for a frame");
    const uint8_t* source[] = {pixels.constBits()};
    const int stride[] = {int(pixels.bytesPerLine())};
    sws_scale(s.converter, source, stride, 0, pixels.height(), s.picture->data, s.picture->linesize);
    s.picture->pts = s.frames++;
    s.check(avcodec_send_frame(s.encoder, s.picture), "the encoder failed");
    s.drain();
}

void VideoWriter::finish()
{
    State& s = *m_ffmpeg;
    s.check(avcodec_send_frame(s.encoder, nullptr), "the encoder failed");
    s.drain();
    s.check(av_write_trailer(s.container), "the video could not be finished");
    avio_flush(s.output);
    s.check(s.output->error, "the video could not be written");
}

void VideoWriter::commit()
{
    m_ffmpeg->file->commit();
}

} // namespace video
