#include "videofile.h"

#include "files/failure.h"

#include "moduleplace.h"
#include "trustedmodule.h"

#include <dlfcn.h>

namespace video {

videofile::videofile(const QByteArray& givenPath, codec which, QSize size, int fps) : path(givenPath)
{
    QString why;
    const QByteArray place = modulePlace(why);
    if (!place.isEmpty())
        module = openTrustedModule(place, why);
    if (!module)
        throw files::WriteError(givenPath, why);
    const auto open = reinterpret_cast<opensink>(::dlsym(module, opensinkname));
    videosink* opened =
        open ? open(givenPath.constData(), int(which), size.width(), size.height(), fps, &why) : nullptr;
    if (!opened) {
        if (why.isEmpty())
            throw files::WriteError(givenPath, QStringLiteral("no video module entry"));
        throw files::WriteError(why.toStdString());
    }
    sink.reset(opened);
}

videofile::~videofile()
{
    // The module stays loaded: its libraries' own threads and caches may
    // outlive the sink, and the program ends soon after a video.
    sink.reset();
}

void videofile::add(const QImage& frame)
{
    if (QString why; !sink->add(frame, why))
        throw files::WriteError(why.toStdString());
}

void videofile::finish(const std::function<void()>& beforecommit)
{
    QString why;
    if (!sink->finish(why))
        throw files::WriteError(why.toStdString());
    if (beforecommit)
        beforecommit();
    if (!sink->commit(why))
        throw files::WriteError(why.toStdString());
}

} // namespace video
