#include "displayfallback.h"

#include "app/crashnote.h"
#include "qtfailure.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace app {

bool fallbackPlatformSet()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (chosen.contains("offscreen") || chosen.contains("minimal"))
        return true; // nothing can be shown there either: said as below
    if (!chosen.isEmpty())
        qputenv("QT_QPA_PLATFORM", chosen + ";offscreen");
    else
        qputenv("QT_QPA_PLATFORM",
                qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen");
    // The failed attempts would each warn; the one line below says it all.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb=false\nqt.qpa.plugin=false\n"
                                                    "qt.qpa.wayland=false"));
    return true;
#else
    return false;
#endif
}

bool windowCanBeShown(const QByteArray& chosen)
{
    QLoggingCategory::setFilterRules(QString());
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        return true;
    const QString display = qEnvironmentVariable("DISPLAY");
    // Under a memory limit, the connection to the display may be what
    // memory did not suffice for.
    QString cannot = QStringLiteral("cannot open the display '%1'%2")
                         .arg(display, memoryIsLimited() ? QStringLiteral(" (or not within the memory limit, ulimit -v)")
                                                         : QString());
    if (chosen.contains("offscreen") || chosen.contains("minimal"))
        cannot = QStringLiteral("no window can be shown on Qt's %1 platform (QT_QPA_PLATFORM)").arg(platform);
    else if (display.isEmpty() || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        cannot = QStringLiteral("no display to open a window on");
    fail(cannot + QStringLiteral("; orbitplot --render FILE.png draws the orbit into a file instead"), EXIT_FAILURE);
    // Short of memory, the toolkit's own end would complain of it after
    // this line, which says it all.
    if (memoryIsLimited()) {
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    return false;
}

} // namespace app
