// What orbitplot's files owe nothing to: the words that Qt would read as
// its own options, Qt's settings in the environment, and the machine's
// fonts and font library.
#include "programrun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <utility>
#include <vector>

namespace {

using programrun::outcome;
using programrun::plainenvironment;
using programrun::run;

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small render's file, made in `env`.
QByteArray rendered(const QTemporaryDir& dir, const QString& name, const QProcessEnvironment& env,
                    const QStringList& more = {})
{
    const QString path = dir.filePath(name);
    const outcome o = run(QStringList{QStringLiteral("--render"), path, QStringLiteral("--steps"),
                                      QStringLiteral("100000")} + more,
                          dir.path(), env);
    EXPECT_EQ(o.status, 0) << name.toStdString() << ": " << o.err.toStdString();
    EXPECT_EQ(o.err, QString()) << name.toStdString();
    return contents(path);
}

struct wordscase {
    const char* name;
    QStringList arguments;
    int status;
    const char* says;
    friend void PrintTo(const wordscase& c, std::ostream* os) { *os << c.name; }
};

class QtsOwnOptions : public testing::TestWithParam<wordscase> {};

// Qt reads none of the words on the command line: those it would take
// for its own options are the program's to answer, in its own words.
TEST_P(QtsOwnOptions, AreThePrograms)
{
    const wordscase& c = GetParam();
    QTemporaryDir dir;
    const outcome o = run(c.arguments, dir.path());
    ASSERT_NE(o.status, -1) << "crashed";
    EXPECT_EQ(o.status, c.status) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says))) << o.err.toStdString();
    EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
    EXPECT_EQ(programrun::entries(dir.path()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtsOwnOptions,
    testing::Values(wordscase{"platform_as_a_format",
                              {"--render", "a.png", "--format", "-platform", "--steps", "1000"},
                              2,
                              "--format takes one of"},
                    wordscase{"platform_as_the_picture", {"--render", "-platform", "--steps", "1000"}, 2,
                              "--render needs a file name, not the option -platform"},
                    wordscase{"option_as_the_data", {"--export", "--plain", "--steps", "20000"}, 2,
                              "--export needs a file name, not the option --plain"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct settingcase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    friend void PrintTo(const settingcase& c, std::ostream* os) { *os << c.name; }
};

class QtsSettings : public testing::TestWithParam<settingcase> {};

// A file owes nothing to Qt's settings in the environment: the same bytes
// as where none is set, and nothing said.
TEST_P(QtsSettings, LeaveARenderAsItIs)
{
    QTemporaryDir dir;
    const QByteArray plain = rendered(dir, QStringLiteral("plain.png"), plainenvironment());
    ASSERT_FALSE(plain.isEmpty());
    QProcessEnvironment env = plainenvironment();
    for (const auto& [name, value] : GetParam().settings)
        env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    EXPECT_EQ(rendered(dir, QStringLiteral("set.png"), env), plain);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QtsSettings,
    testing::Values(settingcase{"gtk_theme_without_a_display", {{"QT_QPA_PLATFORMTHEME", "gtk3"}}},
                    settingcase{"scale_factor", {{"QT_SCALE_FACTOR", "2"}}},
                    settingcase{"scale_factor_nan", {{"QT_SCALE_FACTOR", "nan"}}},
                    settingcase{"font_dpi", {{"QT_FONT_DPI", "200"}}},
                    settingcase{"screen_scale_factors", {{"QT_SCREEN_SCALE_FACTORS", "3"}}},
                    settingcase{"several_at_once",
                                {{"QT_SCALE_FACTOR", "1.5"}, {"QT_FONT_DPI", "144"}, {"QT_QPA_PLATFORM", "xcb"},
                                 {"QT_FATAL_WARNINGS", "1"}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A density render's file, made as a user with `ulimit -v` of `kib` makes
// it.
QByteArray renderedwithin(const QTemporaryDir& dir, const QString& name, const QProcessEnvironment& env, rlim_t kib)
{
    const QString path = dir.filePath(name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.setChildProcessModifier([kib] {
        const rlimit limit{kib * 1024, kib * 1024};
        ::setrlimit(RLIMIT_AS, &limit);
    });
    program.start(QStringLiteral(ORBITPLOT_BINARY),
                  {QStringLiteral("--render"), path, QStringLiteral("--density"), QStringLiteral("--steps"),
                   QStringLiteral("100000")});
    if (!program.waitForFinished(180000)) {
        program.kill();
        program.waitForFinished(5000);
        ADD_FAILURE() << name.toStdString() << ": hangs";
        return {};
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << name.toStdString() << ": crashed";
    EXPECT_EQ(program.exitCode(), 0) << name.toStdString() << ": " << program.readAllStandardError().toStdString();
    return contents(path);
}

// Room for the picture, its counts and the program, and little else: the
// font library, were it run, would fall short here.
constexpr rlim_t scarce = 104000;

// Memory is not wasted on fonts. The same file as with room to spare.
TEST(FontLibrary, IsNotRunWhereMemoryIsScarce)
{
#ifdef ORBITPLOT_SANITIZE
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a limit of the address space";
#endif
    QTemporaryDir dir;
    const QByteArray plain = rendered(dir, QStringLiteral("plain.png"), plainenvironment(), {"--density"});
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(renderedwithin(dir, QStringLiteral("scarce.png"), plainenvironment(), scarce), plain);
}

// A file owes nothing to the machine's fonts: a font configuration that
// is junk (endless zeros), or one without any font, is never read, and an
// empty environment (`env -i`) draws the same "end". Under a limit, that a
// junk one's reading would run into rather than take the machine's memory.
TEST(FontConfiguration, IsNoPartOfARender)
{
#ifdef ORBITPLOT_SANITIZE
    GTEST_SKIP() << "the sanitizers' shadow memory does not fit under a limit of the address space";
#endif
    QTemporaryDir dir;
    QFile fontless(dir.filePath("fonts.conf"));
    ASSERT_TRUE(fontless.open(QIODevice::WriteOnly));
    fontless.write("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + dir.filePath("cache").toUtf8() +
                   "</cachedir></fontconfig>\n");
    fontless.close();
    const QByteArray plain = rendered(dir, QStringLiteral("plain.png"), plainenvironment(), {"--density"});
    ASSERT_FALSE(plain.isEmpty());
    for (const QString& configuration : {QStringLiteral("/dev/zero"), fontless.fileName()}) {
        QProcessEnvironment env = plainenvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), configuration);
        EXPECT_EQ(renderedwithin(dir, QStringLiteral("set.png"), env, 1 << 20), plain) << configuration.toStdString();
    }
    EXPECT_EQ(renderedwithin(dir, QStringLiteral("empty.png"), QProcessEnvironment(), 1 << 20), plain)
        << "an empty environment";
}

} // namespace
