#include "windowjob.h"

#include "displayfallback.h"
#include "endsignalnotifier.h"
#include "windowapplication.h"
#include "qtmessages.h"
#include "windowmessages.h"
#include "windowthreads.h"

#include "app/crashnote.h"
#include "app/endsignals.h"
#include "qtfailure.h"
#include "toolkitarguments.h"

#include "cli/arguments.h"
#include "qtwords/qtwords.h"
#include "cli/commandline.h"
#include "cli/recipe.h"
#include "window/fontcheck.h"
#include "orbit/plotrun.h"
#include "errors/errors.h"
#include "window/explorerwindow.h"
#include "window/fatalerror.h"
#include "window/form1.h"

#include <QFile>
#include <QIcon>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

namespace app {

namespace {

// Qt takes any scale factor, and a picture of minus 1,500 pixels, or
// none, is all it can make of one that is not a size. Whether the factor
// set, if any, is one; said on stderr where not.
bool scaleFactorUsable()
{
    if (const QString factor = qEnvironmentVariable("QT_SCALE_FACTOR"); !factor.isEmpty()) {
        bool number = false;
        const double value = factor.toDouble(&number);
        if (!number || !std::isfinite(value) || !(value > 0)) {
            fail(QStringLiteral("QT_SCALE_FACTOR takes a number above 0, not '%1'").arg(factor), EXIT_FAILURE);
            return false;
        }
    }
    return true;
}

// Tied to its menu entry and icon, so that a dock shows them for it.
void setDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral("org.orbitplot.orbitplot"));
    QIcon bundled;
    for (const int size : {16, 24, 32, 48})
        bundled.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.orbitplot.orbitplot"), bundled));
}

// Qt's raster painting cannot draw into a window of a screen of few
// colours (an 8-bit PseudoColor display): it would fail at the first
// paint and look like memory running out. Whether the screen has enough;
// said on stderr where not.
bool screenHasColours()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() < 16) {
        fail(QStringLiteral("Run-time error: the screen has %1 bits a pixel, and the window needs a screen of 16 "
                            "or more")
                 .arg(screen->depth()),
             EXIT_FAILURE);
        return false;
    }
    return true;
}

// A system without a font that has the letters of "end" would have them
// drawn as empty boxes, and say nothing.
void warnIfNoFont()
{
    if (!window::fontCanShow(QGuiApplication::font(), orbit::endText))
        std::fprintf(stderr, "orbitplot: warning: no font here can show \"%.*s\"; it is drawn as empty boxes. "
                             "Installing a font, such as Debian's fonts-dejavu-core, mends it.\n",
                     int(orbit::endText.size()), orbit::endText.data());
}

// The explorer of `explore`'s picture, ended as Stop would by a signal
// `outside` tells of, until it ends.
int runExplorer(EndSignalNotifier& outside, const cli::CommandLine& explore, int pictureThreads)
{
    const render::RenderRequest& start = explore.picture;
    window::ExplorerWindow explorer(
        start, start.fit || !explore.scaleGiven, nullptr, std::max(1, pictureThreads),
        [](const QString& path) -> orbitplot::Checked<QString, render::RenderRequest> {
            const orbitplot::Checked<std::string, std::vector<std::string>> words =
                cli::withRecipe({"orbitplot", "--explore", "--recipe", QFile::encodeName(path).toStdString()});
            if (!words)
                return orbitplot::refused(qtwords::fromWord(words.why()));
            const orbitplot::Checked<std::string, cli::CommandLine> line = cli::CommandLine::parse(*words);
            if (!line)
                return orbitplot::refused(qtwords::fromWord(line.why()));
            return line->picture;
        });
    QObject::connect(&outside, &EndSignalNotifier::caught, &explorer,
                     [&explorer](int signalNumber) { explorer.endProgram(128 + signalNumber); });
    endSignals::catchAll();
    explorer.showMaximized();
    warnIfNoFont();
    return QApplication::exec();
}

// The window Form1, ended as Stop would by a signal `outside` tells of,
// until it ends.
int runForm1(EndSignalNotifier& outside, const orbit::MapParameters& map)
{
    window::Form1 form(nullptr, map);
    QObject::connect(&outside, &EndSignalNotifier::caught, &form,
                     [&form](int signalNumber) { form.endProgram(128 + signalNumber); });
    endSignals::catchAll();
    form.showMaximized();
    warnIfNoFont();
    return QApplication::exec();
}

int runWindow(int argc, char* argv[], const cli::CommandLine* explore, const orbit::MapParameters& map)
{
    installQuietMessages();
    installWindowMessages();
    noteCrashesUnderMemoryLimit();
    // Before any thread allocates: else each of them, as it first does,
    // reserves an arena of 64 MiB while there is room, or not, as the
    // threads happen to come, and what is left for the window varies.
    shareAllocatorUnderLimit();
    if (!scaleFactorUsable())
        return EXIT_FAILURE;
    const std::optional<int> pictureThreads = reserveWindowThreads(explore != nullptr);
    if (!pictureThreads)
        return EXIT_FAILURE;
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    const bool fallback = fallbackPlatformSet();
    ToolkitArguments toolkit(argc, argv);
    WindowApplication application(toolkit.count(), toolkit.values());
    setDesktopIdentity();
    if (fallback && !windowCanBeShown(chosen))
        return EXIT_FAILURE;
    if (!screenHasColours())
        return EXIT_FAILURE;
    // A warning to a stderr whose reader has gone must not end the window.
    std::signal(SIGPIPE, SIG_IGN);

    try {
        // Ended from outside (Ctrl+C, kill, a closed terminal): promptly,
        // also in the middle of a run, as Stop would.
        EndSignalNotifier outside;
        if (explore)
            return runExplorer(outside, *explore, *pictureThreads);
        return runForm1(outside, map);
    } catch (const orbitplot::Error& fault) {
        // Before any window: short of memory, a box could not be drawn
        // either, and one unseen would wait for ever.
        window::reportFatal(nullptr, QString::fromStdString(fault.what()),
                            memoryIsLimited() ? window::MessageBox::CannotBeShown : window::MessageBox::Shown);
        return EXIT_FAILURE;
    }
}

} // namespace

int runWindowJob(int argc, char* argv[], const cli::CommandLine* explore, const orbit::MapParameters& map)
{
    try {
        return runWindow(argc, argv, explore, map);
    } catch (const std::bad_alloc&) {
        windowOutOfMemory();
    }
}

} // namespace app
