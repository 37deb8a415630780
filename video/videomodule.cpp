// The video module's entry: a VideoWriter behind the plain interface that
// the program loads, every exception turned into the words it carries.
#include "videoplugin.h"
#include "videowriter.h"

#include "files/failure.h"

#include "errors/errors.h"

#include <memory>
#include <new>

namespace {

template <class work>
bool said(QString& why, work&& doing)
{
    try {
        doing();
        return true;
    } catch (const files::WriteError& failure) {
        why = QString::fromUtf8(failure.what());
    } catch (const std::bad_alloc&) {
        why = QString::fromStdString(orbitplot::OutOfMemory::shortage("for the video"));
    }
    return false;
}

class WriterSink : public video::VideoSink {
public:
    explicit WriterSink(std::unique_ptr<video::VideoWriter> made) : m_writer(std::move(made)) {}
    bool add(const QImage& frame, QString& why) override { return said(why, [&] { m_writer->add(frame); }); }
    bool finish(QString& why) override { return said(why, [&] { m_writer->finish(); }); }
    bool commit(QString& why) override { return said(why, [&] { m_writer->commit(); }); }

private:
    std::unique_ptr<video::VideoWriter> m_writer;
};

} // namespace

extern "C" __attribute__((visibility("default"))) video::VideoSink*
orbitplot_open_video(const char* path, int which, int width, int height, int fps, int quality,
                     const files::WarningSink* warn, QString* why)
{
    video::VideoSink* sink = nullptr;
    said(*why, [&] {
        sink = new WriterSink(
            std::make_unique<video::VideoWriter>(QByteArray(path), video::Codec(which), QSize(width, height), fps,
                                                 quality, warn ? *warn : files::WarningSink{}));
    });
    return sink;
}
