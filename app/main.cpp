#include "form1.h"
#include "renderorbit.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a core dump when no platform plugin can start, as when
// there is no display or it cannot be reached. Unless the user chose a
// platform, try the desktop's, then fall back to offscreen, which always
// starts and tells us that no window can be shown.
bool fallbackplatformset()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen");
    // The failed attempts would each warn; the one line below says it all.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.xcb=false\nqt.qpa.plugin=false\n"
                                                    "qt.qpa.wayland=false"));
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Without options the program is its window; with them (--render,
    // --help, --version) it needs no display at all.
    const bool windowless = argc > 1;
    bool fallback = false;
    if (windowless) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        fallback = fallbackplatformset();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orbitplot"));
    QApplication::setApplicationVersion(QStringLiteral(ORBITPLOT_VERSION));
    if (fallback) {
        QLoggingCategory::setFilterRules(QString());
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            std::fputs("orbitplot: no display to open a window on; orbitplot --render FILE.png draws the orbit "
                       "into a file instead\n",
                       stderr);
            return EXIT_FAILURE;
        }
    }

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the orbit of a three-variable map as 2,000,000 red points."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption render(QStringLiteral("render"),
                                    QStringLiteral("Draw one run into <file> as a PNG, without a window."),
                                    QStringLiteral("file"));
    parser.addOption(render);
    parser.process(app);

    if (parser.isSet(render)) {
        const QString failure = renderorbit(parser.value(render));
        if (failure.isEmpty())
            return EXIT_SUCCESS;
        std::fprintf(stderr, "orbitplot: %s\n", qUtf8Printable(failure));
        return EXIT_FAILURE;
    }
    if (windowless) {
        std::fprintf(stderr, "orbitplot: unexpected arguments\n%s", qUtf8Printable(parser.helpText()));
        return EXIT_FAILURE;
    }

    Form1 window;
    window.showMaximized();
    return app.exec();
}
