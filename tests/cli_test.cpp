// orbitplot's command line, run as a user runs it, without a display.
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct commandcase {
    const char* name;
    QStringList arguments;
    const char* display; // nullptr: no DISPLAY at all
    bool succeeds;
    const char* says; // in the program's output
    // GoogleTest calls this to show a failing case by its name rather than as raw bytes.
    friend void PrintTo(const commandcase& c, std::ostream* os) { *os << c.name; }
};

class CommandLine : public testing::TestWithParam<commandcase> {};

TEST_P(CommandLine, AnswersWithoutADisplayAndWithoutACrash)
{
    const commandcase& c = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed first, so that the session the tests run in cannot lend the program a display or
    // choose its Qt platform.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // A null display leaves the variable unset, which is a different case from one naming a
    // display that cannot be reached.
    if (c.display)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));

    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ORBITPLOT_BINARY), c.arguments);
    // Stops the test after a minute if the program hangs, for instance by opening a window after
    // all.
    ASSERT_TRUE(program.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    ASSERT_EQ(program.exitStatus(), QProcess::NormalExit) << "crashed";
    // Only zero or not zero is compared; the code itself is printed on failure.
    EXPECT_EQ(program.exitCode() == 0, c.succeeds) << program.exitCode();
    // Both streams are joined, so a case need not say which one its text comes from.
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput() + program.readAllStandardError());
    EXPECT_TRUE(output.contains(QString::fromLatin1(c.says))) << output.toStdString();
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(commandcase{"version", {"--version"}, nullptr, true, "orbitplot 1.0.0"},
                    commandcase{"help", {"--help"}, nullptr, true, "--render <file>"},
                    commandcase{"unknown_option", {"--bogus"}, nullptr, false, "Unknown option 'bogus'"},
                    commandcase{"stray_argument", {"orbit.png"}, nullptr, false, "unexpected argument 'orbit.png'"},
                    commandcase{"no_display", {}, nullptr, false, "no display to open a window on; orbitplot --render"},
                    commandcase{"unreachable_display", {}, ":987", false, "no display to open a window on"},
                    commandcase{"render_without_a_file", {"--render"}, nullptr, false, "Missing value after"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RenderCommand, WritesThePicture)
{
    // The folder and the picture in it are deleted when the test ends.
    QTemporaryDir dir;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(ORBITPLOT_BINARY), {QStringLiteral("--render"), dir.filePath("orbit.png")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("orbit.png")));
}

} // namespace
