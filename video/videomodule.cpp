// The video module's entry: a VideoWriter behind the plain interface that
// the program loads, every exception turned into the words it carries.
#include "videoplugin.h"
#include "videowriter.h"

#include "files/failure.h"

#include "errors/errors.h"

#include <memory>
#include <new>
#include <string>

namespace {

// Runs `doing` and turns its outcome into the plain interface's form: true when it returns, false
// with `why` filled when it throws one of the types below. On success `why` is left as it was.
template <class work>
bool said(std::string& why, work&& doing)
{
    try {
        doing();
        return true;
    } catch (const files::WriteError& failure) {
        why = failure.what();
    } catch (const std::bad_alloc&) {
        why = orbitplot::OutOfMemory::shortage("for the video");
    }
    return false;
}

class WriterSink : public video::VideoSink {
public:
    explicit WriterSink(std::unique_ptr<video::VideoWriter> made) : m_writer(std::move(made)) {}
    bool add(const picture::Image& frame, std::string& why) override { return said(why, [&] { m_writer->add(frame); }); }
    bool finish(std::string& why) override { return said(why, [&] { m_writer->finish(); }); }
    bool commit(std::string& why) override { return said(why, [&] { m_writer->commit(); }); }

private:
    // Owned here, so deleting the sink also destroys the writer and drops a file that was not
    // committed.
    std::unique_ptr<video::VideoWriter> m_writer;
};

} // namespace

// C linkage keeps the name unmangled, so that dlsym finds it by openSinkName. The signature must
// stay in step with OpenSink, as the caller's cast checks nothing. The caller owns the sink
// returned.
extern "C" __attribute__((visibility("default"))) video::VideoSink*
orbitplot_open_video(const char* path, int which, int width, int height, int fps, int quality,
                     const files::WarningSink* warn, std::string* why)
{
    // Stays null when the writer's constructor throws, since the assignment below is then not
    // reached.
    video::VideoSink* sink = nullptr;
    said(*why, [&] {
        sink = new WriterSink(
            std::make_unique<video::VideoWriter>(std::string(path), video::Codec(which), picture::Size(width, height), fps,
                                                 quality, warn ? *warn : files::WarningSink{}));
    });
    return sink;
}
