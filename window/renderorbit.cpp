#include "renderorbit.h"

#include "canvasimage.h"

#include "orbit/plotrun.h"
#include "orbit/runtimefault.h"

#include <QGuiApplication>
#include <QSaveFile>

namespace {

// Room for the upper end of the vertical axis, 500 twips above the top of
// the window, for the orbit's right edge near x = 22400 twips and for the
// lower end of the vertical axis at y = 15500 twips.
constexpr QPoint renderorigin{0, 40};
constexpr QSize rendersize{1520, 1080};

} // namespace

QString renderorbit(const QString& path)
{
    canvasimage canvas(rendersize, renderorigin, windowforeground, QGuiApplication::font());
    orbit::plotfields fields;
    orbit::nopump pump;
    try {
        orbit::plotrun(fields, canvas, pump);
    } catch (const orbit::runtimefault& fault) {
        return QString::fromStdString(fault.what());
    }

    // Written beside `path` and renamed over it only once complete.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    if (!canvas.image().save(&file, "PNG")) {
        file.cancelWriting();
        return QStringLiteral("cannot write %1: the PNG could not be encoded").arg(path);
    }
    if (!file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}
