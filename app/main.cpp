#include "commandline.h"
#include "endsignals.h"
#include "progressline.h"

#include "canvas/fontcheck.h"
#include "imagefile/imagefile.h"
#include "render/renderorbit.h"
#include "window/fatalerror.h"
#include "window/form1.h"

#include "orbit/plotrun.h"
#include "orbit/runtimefault.h"

#include <QApplication>
#include <QLoggingCategory>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int usagefailure = 2;

// Qt aborts with a core dump when no platform plugin can start, as when
// there is no display or it cannot be reached. Where Qt's default is X11 or
// Wayland, and unless the user chose a platform, try the desktop's, then
// fall back to offscreen, which always starts and tells us that no window
// can be shown. Elsewhere Qt's own default is left alone.
bool fallbackplatformset()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen");
    // The failed attempts would each warn; the one line below says it all.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb=false\nqt.qpa.plugin=false\n"
                                                    "qt.qpa.wayland=false"));
    return true;
#else
    return false;
#endif
}

// A command line's stderr carries its own messages and those of Qt that
// tell the user something. Qt's note that XDG_RUNTIME_DIR is not set (as
// under cron, ssh or in a container) tells nothing: a render never uses
// that folder.
QtMessageHandler qthandler = nullptr;

void quietmessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qthandler(type, context, message);
}

int fail(const QString& message, int status)
{
    std::fprintf(stderr, "orbitplot: %s\n", qUtf8Printable(message));
    return status;
}

// A system without a font that has the letters of "end" would have them
// drawn as empty boxes, and say nothing.
void warnifnofont()
{
    if (!canvas::fontcanshow(QGuiApplication::font(), orbit::endtext))
        std::fprintf(stderr, "orbitplot: warning: no font here can show \"%.*s\"; it is drawn as empty boxes. "
                             "Installing a font, such as Debian's fonts-dejavu-core, mends it.\n",
                     int(orbit::endtext.size()), orbit::endtext.data());
}

// Draws the picture the command line asks for and writes it. A caught
// signal calls it off at the next look, until the file is put in place.
int renderfile(int argc, char* argv[], app::commandline line)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (const QString refusal = app::settleformat(line); !refusal.isEmpty())
        return fail(refusal, usagefailure);

    // A closed pipe is a write error to report, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    app::endsignals::catchall();
    try {
        app::progressline progress(stderr);
        const QImage picture = render::renderorbit(line.picture, [&](std::int64_t done, std::int64_t steps) {
            progress.show(done, steps);
            app::endsignals::throwifcaught();
        });
        imagefile::writeimage(picture, line.path, line.format, app::endsignals::throwifcaught);
    } catch (const app::endsignals::interrupted&) {
        return fail(QStringLiteral("interrupted; no file written"), 128 + app::endsignals::caught());
    } catch (const orbit::runtimefault& fault) {
        return fail(QString::fromStdString(fault.what()), EXIT_FAILURE);
    } catch (const imagefile::failure& failure) {
        return fail(QString::fromStdString(failure.what()), EXIT_FAILURE);
    }
    // Asked now, when the render has loaded the fonts anyway.
    warnifnofont();
    return EXIT_SUCCESS;
}

// Opens the window and runs its event loop until it ends.
int openwindow(int argc, char* argv[])
{
    const bool fallback = fallbackplatformset();
    QApplication application(argc, argv);
    if (fallback) {
        QLoggingCategory::setFilterRules(QString());
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return fail(QStringLiteral("no display to open a window on; orbitplot --render FILE.png draws the orbit "
                                       "into a file instead"),
                        EXIT_FAILURE);
    }

    try {
        window::Form1 form;
        // Ended from outside (Ctrl+C, kill, a closed terminal): promptly,
        // also in the middle of a run, as Stop would.
        app::endsignalnotifier outside;
        QObject::connect(&outside, &app::endsignalnotifier::caught, &form,
                         [&form](int signalnumber) { form.endprogram(128 + signalnumber); });
        app::endsignals::catchall();
        form.showMaximized();
        warnifnofont();
        return application.exec();
    } catch (const orbit::runtimefault& fault) {
        window::reportfatal(nullptr, QString::fromStdString(fault.what()));
        return EXIT_FAILURE;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    qthandler = qInstallMessageHandler(quietmessages);
    const app::commandline line = app::commandline::parse(arguments);
    switch (line.what) {
    case app::commandline::action::refuse:
        return fail(line.text + QStringLiteral(" (orbitplot --help tells the options)"), usagefailure);
    case app::commandline::action::help:
    case app::commandline::action::version:
        std::fputs(qUtf8Printable(line.text), stdout);
        return EXIT_SUCCESS;
    case app::commandline::action::render:
        return renderfile(argc, argv, line);
    case app::commandline::action::window:
        break;
    }
    return openwindow(argc, argv);
}
