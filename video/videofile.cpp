#include "videofile.h"

#include "imagefile/imagefile.h"
#include "imagefile/safewrite.h"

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
        throw imagefile::failure(imagefile::cannotwrite(givenPath, why));
    const auto open = reinterpret_cast<opensink>(::dlsym(module, opensinkname));
    videosink* opened =
        open ? open(givenPath.constData(), int(which), size.width(), size.height(), fps, &why) : nullptr;
    if (!opened) {
        throw imagefile::failure(why.isEmpty()
                                     ? imagefile::cannotwrite(givenPath, QStringLiteral("no video module entry"))
                                     : why.toStdString());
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
        throw imagefile::failure(why.toStdString());
}

void videofile::finish(const std::function<void()>& beforecommit)
{
    QString why;
    if (!sink->finish(why))
        throw imagefile::failure(why.toStdString());
    if (beforecommit)
        beforecommit();
    if (!sink->commit(why))
        throw imagefile::failure(why.toStdString());
}

} // namespace video
