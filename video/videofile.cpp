#include "videofile.h"

#include "imagefile/imagefile.h"
#include "imagefile/safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <dlfcn.h>

namespace video {

namespace {

// Where the module may be: beside the program's own build, or where it is
// installed, relative to the program; a folder named in
// ORBITPLOT_VIDEO_MODULE first.
QStringList modulecandidates()
{
    const QString name = QStringLiteral("orbitplot-video.so");
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QDir folder = QFileInfo(program).dir();
    QStringList candidates;
    if (const QString given = qEnvironmentVariable("ORBITPLOT_VIDEO_MODULE"); !given.isEmpty())
        candidates << given;
    candidates << folder.filePath(QStringLiteral(ORBITPLOT_VIDEO_INSTALLED) + QLatin1Char('/') + name)
               << folder.filePath(QStringLiteral("../video/") + name);
    return candidates;
}

} // namespace

videofile::videofile(const QByteArray& path, codec which, QSize size, int fps) : path(path)
{
    QString tried;
    for (const QString& candidate : modulecandidates()) {
        if (!QFileInfo::exists(candidate))
            continue;
        module = ::dlopen(QFile::encodeName(candidate).constData(), RTLD_NOW | RTLD_LOCAL);
        if (module)
            break;
        tried = QString::fromLocal8Bit(::dlerror());
    }
    if (!module)
        throw imagefile::failure(imagefile::cannotwrite(
            path, tried.isEmpty() ? QStringLiteral("orbitplot's video module (orbitplot-video.so) is not installed")
                                  : QStringLiteral("orbitplot's video module cannot be loaded (%1)").arg(tried)));
    const auto open = reinterpret_cast<opensink>(::dlsym(module, opensinkname));
    QString why;
    videosink* opened = open ? open(path.constData(), int(which), size.width(), size.height(), fps, &why) : nullptr;
    if (!opened) {
        throw imagefile::failure(why.isEmpty() ? imagefile::cannotwrite(path, QStringLiteral("no video module entry"))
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
