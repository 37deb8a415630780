// The videos of animations, decoded again with FFmpeg's libraries: a
// lossless one holds the PNG frames' pixels exactly, an H.264 one within a
// stated tolerance.
#include "programrun.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// orbitplot's status in `folder`, its error output passed on.
int run(const QStringList& arguments, const QString& folder)
{
    const programrun::outcome o = programrun::run(arguments, folder);
    std::fputs(o.err.toLocal8Bit().constData(), stderr);
    return o.status;
}

// Every frame of the video at `path`, as 32-bit RGB.
std::vector<QImage> decoded(const QString& path)
{
    std::vector<QImage> frames;
    AVFormatContext* container = nullptr;
    if (avformat_open_input(&container, path.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return frames;
    avformat_find_stream_info(container, nullptr);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, container->streams[index]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* converter = nullptr;
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0) {
            converter = sws_getCachedContext(converter, frame->width, frame->height, AVPixelFormat(frame->format),
                                             frame->width, frame->height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr,
                                             nullptr, nullptr);
            QImage picture(frame->width, frame->height, QImage::Format_RGB32);
            uint8_t* target[] = {picture.bits()};
            const int stride[] = {int(picture.bytesPerLine())};
            sws_scale(converter, frame->data, frame->linesize, 0, frame->height, target, stride);
            frames.push_back(picture);
        }
    };
    while (av_read_frame(container, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    sws_freeContext(converter);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&container);
    return frames;
}

// The frame rate the video at `path` tells a player: its stream's own,
// and the one FFmpeg reads off its timestamps.
std::pair<AVRational, AVRational> framerates(const QString& path)
{
    AVFormatContext* container = nullptr;
    if (avformat_open_input(&container, path.toLocal8Bit().constData(), nullptr, nullptr) < 0)
        return {};
    avformat_find_stream_info(container, nullptr);
    const int index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVStream* stream = container->streams[index];
    const std::pair rates{stream->avg_frame_rate, stream->r_frame_rate};
    avformat_close_input(&container);
    return rates;
}

// The mean difference of each channel of each pixel, 0 to 255.
double meandifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// A video asked at a whole number of frames a second says that number, in
// each container, lossless or not: 30, not 29.97.
TEST(Video, TellsTheFrameRateAskedFor)
{
    QTemporaryDir dir;
    for (const QString fps : {"", "30", "24", "60"})
        for (const QStringList& kind : {QStringList{"v.mp4"}, QStringList{"v.webm"}, QStringList{"v.mkv"},
                                        QStringList{"v.mkv", "--lossless"}}) {
            // Without --fps, the default of 30.
            const QStringList line =
                QStringList{"--render"} + kind + QStringList{"--frames", "360", "--steps", "1000", "--size", "64x48"} +
                (fps.isEmpty() ? QStringList{} : QStringList{"--fps", fps});
            SCOPED_TRACE(line.join(' ').toStdString());
            ASSERT_EQ(run(line, dir.path()), 0);
            const auto [average, real] = framerates(dir.filePath(kind[0]));
            const AVRational asked{fps.isEmpty() ? 30 : fps.toInt(), 1};
            EXPECT_EQ(av_cmp_q(average, asked), 0) << average.num << "/" << average.den;
            EXPECT_EQ(av_cmp_q(real, asked), 0) << real.num << "/" << real.den;
        }
}

// --quality is the encoder's own constant-quality scale: lower, a larger
// video nearer the frames; higher, a smaller one.
TEST(Video, QualityTradesSizeForLikeness)
{
    QTemporaryDir dir;
    const QStringList animation{"--frames", "6", "--turn", "theta:90", "--steps", "100000", "--density", "--fit",
                                "--size", "320x240"};
    ASSERT_EQ(run(QStringList{"--render", "f-%d.png"} + animation, dir.path()), 0);
    for (const QString suffix : {"mp4", "webm"}) {
        SCOPED_TRACE(suffix.toStdString());
        std::vector<qint64> sizes;
        std::vector<double> differences;
        for (const QStringList& quality : {QStringList{"--quality", "8"}, QStringList{}, QStringList{"--quality", "45"}}) {
            const QString name = QStringLiteral("q%1.").arg(sizes.size()) + suffix;
            ASSERT_EQ(run(QStringList{"--render", name} + animation + quality, dir.path()), 0);
            sizes.push_back(QFileInfo(dir.filePath(name)).size());
            const std::vector<QImage> frames = decoded(dir.filePath(name));
            ASSERT_EQ(frames.size(), 6u);
            double sum = 0;
            for (int k = 0; k < 6; ++k)
                sum += meandifference(frames[k], QImage(dir.filePath(QStringLiteral("f-%1.png").arg(k + 1))));
            differences.push_back(sum / 6);
        }
        EXPECT_GT(sizes[0], sizes[1]);
        EXPECT_GT(sizes[1], sizes[2]);
        EXPECT_LT(differences[0], differences[2]);
    }
}

TEST(Video, HoldsTheFramesOfTheAnimation)
{
    QTemporaryDir dir;
    const QStringList animation{"--frames", "6", "--turn", "theta:90", "--steps", "100000", "--density", "--fit",
                                "--size", "320x240"};
    ASSERT_EQ(run(QStringList{"--render", "f-%d.png"} + animation, dir.path()), 0);
    ASSERT_EQ(run(QStringList{"--render", "exact.mkv", "--lossless"} + animation, dir.path()), 0);
    ASSERT_EQ(run(QStringList{"--render", "turn.mp4", "--fps", "24"} + animation, dir.path()), 0);
    ASSERT_EQ(run(QStringList{"--render", "turn.webm"} + animation, dir.path()), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 9) << "a stray file";

    const std::vector<QImage> exact = decoded(dir.filePath("exact.mkv"));
    ASSERT_EQ(exact.size(), 6u);
    for (int k = 1; k <= 6; ++k) {
        const QImage png = QImage(dir.filePath(QStringLiteral("f-%1.png").arg(k))).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(exact[std::size_t(k - 1)], png) << "frame " << k;
    }
    // Lossy, in the 4:2:0 colour that players take: the colour of the
    // orbit's thin lines on black is spread over pixels of two by two, so
    // that each channel of each pixel is within 12 of 255 on average.
    for (const char* lossy : {"turn.mp4", "turn.webm"}) {
        const std::vector<QImage> frames = decoded(dir.filePath(lossy));
        ASSERT_EQ(frames.size(), 6u) << lossy;
        for (int k = 1; k <= 6; ++k) {
            const QImage png =
                QImage(dir.filePath(QStringLiteral("f-%1.png").arg(k))).convertToFormat(QImage::Format_RGB32);
            EXPECT_LT(meandifference(frames[std::size_t(k - 1)], png), 12.0) << lossy << " frame " << k;
        }
    }
}

// Interrupted, a video leaves nothing: it is written beside its place.
TEST(Video, ASignalLeavesNoFile)
{
    QTemporaryDir dir;
    QProcess program;
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(ORBITPLOT_BINARY),
                  {"--render", "long.mp4", "--frames", "20000", "--turn", "theta:360", "--size", "320x240"});
    ASSERT_TRUE(program.waitForStarted());
    QThread::msleep(1500);
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitCode(), 130);
    EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()),
              QStringLiteral("orbitplot: interrupted; no file written\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
