/*
 * Loads the video module at run time, opens a sink in it and passes the frames and the ending on
 * to that sink, turning each false return and its words into files::WriteError. finish() belongs
 * after the last add(): it ends the stream, runs beforeCommit and only then commits, so a throw
 * from beforeCommit leaves the new file out of its place.
 */
#include "videofile.h"

#include "files/failure.h"

#include "modules/moduleplace.h"
#include "modules/trustedmodule.h"

#include <dlfcn.h>

#include <string>

namespace video {

VideoFile::VideoFile(const std::string& givenPath, Codec which, picture::Size size, int fps, int quality,
                     const files::WarningSink& warn)
    : m_path(givenPath)
{
    constexpr std::string_view what = "video module";
    const orbitplot::Checked<std::string, std::string> place =
        modules::modulePlace("orbitplot-video.so", ORBITPLOT_BUILD_MODULE_DIR, what);
    if (!place)
        throw files::WriteError(givenPath, place.why());
    const orbitplot::Checked<std::string, void*> module = modules::openTrustedModule(*place, what);
    if (!module)
        throw files::WriteError(givenPath, module.why());
    m_module = *module;
    std::string why;
    const auto open = reinterpret_cast<OpenSink>(::dlsym(m_module, openSinkName));
    const std::optional<QualityScale> scale = qualityScale(which);
    // A negative quality becomes the codec's standard: -1 gives 18 for H264 and 31 for Vp9. Ffv1
    // has no scale, so its number passes through as it came.
    const int level = scale && quality < 0 ? scale->standard : quality;
    VideoSink* opened =
        open ? open(givenPath.c_str(), int(which), size.width(), size.height(), fps, level, &warn, &why) : nullptr;
    if (!opened) {
        // Nothing said means that dlsym found no entry, or that the entry gave no reason.
        if (why.empty())
            throw files::WriteError(givenPath, "no video module entry");
        throw files::WriteError(why);
    }
    m_sink.reset(opened);
}

VideoFile::~VideoFile()
{
    // The module stays loaded: its libraries' own threads and caches may
    // outlive the sink, and the program ends soon after a video.
    m_sink.reset();
}

void VideoFile::add(const picture::Image& frame)
{
    if (std::string why; !m_sink->add(frame, why))
        throw files::WriteError(why);
}

void VideoFile::finish(const std::function<void()>& beforeCommit)
{
    std::string why;
    if (!m_sink->finish(why))
        throw files::WriteError(why);
    if (beforeCommit)
        beforeCommit();
    if (!m_sink->commit(why))
        throw files::WriteError(why);
}

} // namespace video
