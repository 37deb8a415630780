// What orbitplot's files owe nothing to: the words that Qt would read as
// its own options, Qt's settings in the environment, and the machine's
// fonts and font library.
#include "programrun.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    [](const auto& info) { return std::string(info.param.name); });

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
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
