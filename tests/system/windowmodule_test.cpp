// The window's module: loaded for the window and the explorer only, and
// where it cannot be loaded, one line and status 1.
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

namespace {

using programrun::outcome;
using programrun::plainenvironment;
using programrun::runLoading;

// Whether the loader's account says `library` was loaded.
bool loads(const outcome& run, const char* library)
{
    return run.err.contains(QStringLiteral("calling init: ")) && run.err.contains(QLatin1String(library));
}

struct modecase {
    const char* name;
    QStringList arguments;
    friend void PrintTo(const modecase& c, std::ostream* os) { *os << c.name; }
};

class RenderPath : public ::testing::TestWithParam<modecase> {};

// Every mode without a window runs without any of Qt's libraries in the
// process: none linked, none opened later.
TEST_P(RenderPath, LoadsNoQt)
{
    QTemporaryDir dir;
    const outcome made = runLoading(QStringLiteral(ORBITPLOT_BINARY), GetParam().arguments, dir.path());
    ASSERT_EQ(made.status, 0) << made.err.right(2000).toStdString();
    EXPECT_TRUE(loads(made, "libc.so")) << "the loader's account is missing";
    EXPECT_FALSE(made.err.contains(QLatin1String("libQt6")));
    EXPECT_FALSE(loads(made, "calling init: /proc/self/fd/")) << "a module is loaded";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RenderPath,
    ::testing::Values(modecase{"render", {"--render", "o.png", "--steps", "20000"}},
                      modecase{"frames", {"--render", "f%d.png", "--frames", "2", "--steps", "2000", "--size", "64x48"}},
                      modecase{"export", {"--export", "-", "--steps", "20000"}},
                      modecase{"analyse", {"--analyse", "--steps", "20000"}},
                      modecase{"scan", {"--orbit-diagram", "gain:1:2", "--render", "d.png", "--size", "64x48",
                                        "--steps", "2000"}}),
    [](const ::testing::TestParamInfo<modecase>& mode) { return std::string(mode.param.name); });

// The window, and only it, brings them in, from its module: the check
// above would see them.
TEST(WindowModule, BringsQtWidgetsForTheWindow)
{
    QTemporaryDir dir;
    QProcessEnvironment env = plainenvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const outcome made = runLoading(QStringLiteral(ORBITPLOT_BINARY), {}, dir.path(), env);
    EXPECT_EQ(made.status, 1);
    EXPECT_TRUE(loads(made, "libQt6Widgets"));
    // The module, loaded through the descriptor it was checked by.
    EXPECT_TRUE(loads(made, "calling init: /proc/self/fd/"));
    EXPECT_TRUE(made.err.contains(QLatin1String("no window can be shown on Qt's offscreen platform")));
}

// The program copied into a folder of its own, which finds its window's
// module where it would be installed beside it, or says in one line why
// it cannot.
TEST(WindowModule, OneThatCannotBeLoadedIsOneLineAndStatusOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin/" ORBITPLOT_MODULES_INSTALLED))));
    const QString program = dir.filePath(QStringLiteral("bin/orbitplot"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBITPLOT_BINARY), program));
    const QString module =
        QDir::cleanPath(dir.filePath(QStringLiteral("bin/" ORBITPLOT_MODULES_INSTALLED "/orbitplot-window.so")));
    const QString shown = QDir(dir.filePath(QStringLiteral("bin"))).canonicalPath() +
                          QStringLiteral("/" ORBITPLOT_MODULES_INSTALLED "/orbitplot-window.so");
    QProcessEnvironment env = plainenvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    struct plant {
        const char* what;
        const char* file; // nullptr: no module
        mode_t mode;
        const char* says; // nullptr: the window opens
    };
    const plant plants[] = {
        {"none installed", nullptr, 0, "is not loaded: it is not installed"},
        {"one its group may write", ORBITPLOT_WINDOW_MODULE_FILE, 0664,
         "is not loaded: it can be written by others (mode 0664)"},
        {"one of another build", ORBITPLOT_OTHER_WINDOW_MODULE_FILE, 0644,
         "is of another build (0.0.0 of another build) than the program ("},
        {"the installed one", ORBITPLOT_WINDOW_MODULE_FILE, 0644, nullptr},
    };
    for (const plant& p : plants) {
        if (p.file) {
            QFile::remove(module);
            ASSERT_TRUE(QFile::copy(QString::fromUtf8(p.file), module));
            ASSERT_EQ(::chmod(QFile::encodeName(module).constData(), p.mode), 0);
        }
        for (const QStringList& arguments : {QStringList(), QStringList{QStringLiteral("--explore")}}) {
            const outcome made = runLoading(program, arguments, dir.path(), env);
            EXPECT_EQ(made.status, 1) << p.what;
            const QStringList lines = made.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                          .filter(QRegularExpression(QStringLiteral("^orbitplot: ")));
            ASSERT_EQ(lines.size(), 1) << p.what << ": " << made.err.right(2000).toStdString();
            if (p.says) {
                const QString said = QStringLiteral("orbitplot: cannot open the window: orbitplot's window module ") +
                                     shown + QLatin1Char(' ') + QLatin1String(p.says);
                // The program's own build, at the end, is its own.
                if (said.endsWith(QLatin1Char('(')))
                    EXPECT_TRUE(lines[0].startsWith(said)) << p.what << ": " << lines[0].toStdString();
                else
                    EXPECT_EQ(lines[0], said) << p.what;
                EXPECT_FALSE(made.err.contains(QLatin1String("libQt6Widgets"))) << p.what;
            } else {
                EXPECT_TRUE(lines[0].contains(QLatin1String("no window can be shown"))) << lines[0].toStdString();
                EXPECT_TRUE(loads(made, "libQt6Widgets")) << p.what;
            }
        }
    }
}

} // namespace
