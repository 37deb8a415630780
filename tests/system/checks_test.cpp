// What the program checks before any work, and what it writes when it
// takes a line: run as a user runs it, without a display.
#include "programrun.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

using programrun::outcome;
using programrun::plainenvironment;
using programrun::run;

// The names in `folder` as the bytes the file system holds.
std::set<std::string> names(const QString& folder)
{
    // A folder that cannot be opened gives the same empty set as an empty folder. The names are
    // kept as raw bytes because the cases below make names that are not UTF-8, which a QString
    // could not hold and give back unchanged.
    std::set<std::string> found;
    if (DIR* listing = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                found.insert(entry->d_name);
        ::closedir(listing);
    }
    return found;
}

// A folder of its own for a case, emptied by the bytes of its names on
// the way out: Qt reads them as UTF-8, and leaves behind those it cannot.
struct scratchfolder {
    QTemporaryDir dir;
    ~scratchfolder()
    {
        // A destructor's body runs before its members are destroyed, so the names are unlinked
        // while the folder still exists, and QTemporaryDir then removes a folder that is empty.
        // unlink takes files and links, not folders, so a case must not leave a folder in here.
        const std::string folder = QFile::encodeName(dir.path()).toStdString();
        for (const std::string& name : names(dir.path()))
            ::unlink((folder + '/' + name).c_str());
    }
};

// One command line that must be refused. `says` need only be a part of the message, so a case can
// quote just the words it is about, as "frame 4 of 4" does.
struct refusalcase {
    const char* name;
    QStringList arguments;
    const char* says;
    friend void PrintTo(const refusalcase& c, std::ostream* os) { *os << c.name; }
};

class Refusal : public testing::TestWithParam<refusalcase> {};

// One line, status 2, before any work, and nothing written.
TEST_P(Refusal, ComesInOneLineBeforeAnyWork)
{
    const refusalcase& c = GetParam();
    QTemporaryDir dir;
    const outcome o = run(c.arguments, dir.path());
    // A status of -1 means that the program crashed, so that is told apart from a wrong status
    // before anything else is judged.
    ASSERT_NE(o.status, -1) << "crashed";
    EXPECT_EQ(o.status, 2) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QString::fromUtf8(c.says))) << o.err.toStdString();
    EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
    EXPECT_TRUE(o.out.isEmpty());
    // The program runs inside the folder, so the relative names in the arguments would show up
    // here had any output been opened before the refusal.
    EXPECT_EQ(names(dir.path()), std::set<std::string>());
}

// Frame k of n is turned by k/n of --turn. With a view of 1e308, a turn of 1e308 and 3 frames, the
// angles are about 1.33e308, 1.67e308 and 2e308; a double ends near 1.8e308, so frame 3 is the
// first to fail. The view of -1.7e308 with the same turn over 2 frames reaches -2.55e308 in frame
// 1 already. In the case with --frame-range 1:1, frame 4 would not be made, and the line is
// refused all the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusal,
    testing::Values(
        // Each value finite, their sum not.
        refusalcase{"view_turned_past_every_angle",
                    {"--render", "t-%d.png", "--frames", "3", "--view", "1e308,0,0", "--turn", "theta:1e308"},
                    "--view and --turn together turn frame 3 of 3 beyond any angle"},
        refusalcase{"view_turned_past_every_angle_below",
                    {"--render", "t.mkv", "--frames", "2", "--view", "0,-1.7e308,0", "--turn", "phi:-1.7e308"},
                    "--view and --turn together turn frame 1 of 2 beyond any angle"},
        refusalcase{"view_turned_past_every_angle_out_of_the_range_made",
                    {"--render", "t-%d.png", "--frames", "4", "--frame-range", "1:1", "--view", "0,0,1e308", "--turn",
                     "rho:1e308"},
                    "frame 4 of 4"},
        refusalcase{"fps_in_exponent_form", {"--render", "t.webm", "--frames", "2", "--fps", "1e2"},
                    "--fps takes a whole number from 1 to 240, not '1e2'"},
        refusalcase{"fps_with_a_point", {"--render", "t.webm", "--frames", "2", "--fps", "30.0"},
                    "--fps takes a whole number from 1 to 240, not '30.0'"},
        refusalcase{"fps_in_hexadecimal", {"--render", "t.webm", "--frames", "2", "--fps", "0x1e"},
                    "--fps takes a whole number from 1 to 240, not '0x1e'"},
        refusalcase{"fps_signed", {"--render", "t.webm", "--frames", "2", "--fps", "+30"},
                    "--fps takes a whole number from 1 to 240, not '+30'"},
        refusalcase{"export_to_dev_stdout_beside_the_figures",
                    {"--analyse", "--steps", "20000", "--export", "/dev/stdout"},
                    "--export '/dev/stdout' is standard output, where --analyse writes its figures"},
        refusalcase{"export_to_proc_self_fd_1_beside_the_figures",
                    {"--analyse", "--steps", "20000", "--export", "/proc/self/fd/1"},
                    "--export '/proc/self/fd/1' is standard output"},
        refusalcase{"export_to_dev_fd_1_beside_the_figures", {"--analyse", "--steps", "20000", "--export", "/dev/fd/1"},
                    "--export '/dev/fd/1' is standard output"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

struct shellcase {
    const char* name;
    const char* script; // for bash, with "$B" the program, in a folder of its own
    int status;
    const char* says; // on stderr; empty: nothing at all
    std::set<std::string> left; // the folder's names afterwards, as bytes
    friend void PrintTo(const shellcase& c, std::ostream* os) { *os << c.name; }
};

class Written : public testing::TestWithParam<shellcase> {};

// Names of any bytes, and outputs that meet in one stream.
TEST_P(Written, AsTheLineSays)
{
    const shellcase& c = GetParam();
    // The skip goes by the case's name, so a case that makes a video must have a name that begins
    // with "video", or it runs and fails in a build without videos.
    if (!ORBITPLOT_WITH_VIDEO && std::string(c.name).rfind("video", 0) == 0)
        GTEST_SKIP() << "orbitplot is built without videos";
    scratchfolder scratch;
    const QTemporaryDir& dir = scratch.dir;
    QProcess shell;
    QProcessEnvironment env = plainenvironment();
    env.insert(QStringLiteral("B"), QStringLiteral(ORBITPLOT_BINARY));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(dir.path());
    // A group of its own, so that a hang ends the program with the shell.
    shell.setChildProcessModifier([] { ::setpgid(0, 0); });
    shell.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromUtf8(c.script)});
    // The negative process id below signals the whole group that the child modifier made. Killing
    // bash alone would leave a hanging orbitplot behind, still holding the folder and the pipes.
    if (!shell.waitForFinished(120000)) {
        ::kill(-pid_t(shell.processId()), SIGKILL);
        shell.waitForFinished(5000);
        FAIL() << "it hangs";
    }
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    EXPECT_EQ(shell.exitCode(), c.status) << err.toStdString();
    // An empty `says` is the stricter check: then nothing at all may stand on stderr, not even a
    // warning from a library.
    if (*c.says)
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
    else
        EXPECT_EQ(err, QString());
    EXPECT_EQ(names(dir.path()), c.left);
}

// The scripts are unescaped twice. C++ turns \\376 into \376, and the shell's printf turns that
// into the byte 0xFE and %%d into %d, so the program sees a name with one frame number in it. In
// the case where figures and export share out.csv, a file that is not empty after the refusal
// turns the status into 9, which the expected 2 then catches. The piped case reads PIPESTATUS,
// which bash has and a plain sh need not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Written,
    testing::Values(
        shellcase{"frames_named_in_latin1",
                  "\"$B\" --render \"$(printf 'v\\376-%%d.png')\" --frames 2 --size 32x32 --steps 1000",
                  0,
                  "",
                  {"v\xfe-1.png", "v\xfe-2.png"}},
        shellcase{"video_named_in_latin1",
                  "\"$B\" --render \"$(printf 'v\\376.mkv')\" --frames 2 --lossless --size 32x32 --steps 1000",
                  0,
                  "",
                  {"v\xfe.mkv"}},
        // The shell made the file, empty, for the figures.
        shellcase{"export_into_the_file_of_the_figures",
                  "\"$B\" --analyse --steps 20000 --export out.csv >out.csv; s=$?; [ -s out.csv ] && exit 9; exit $s",
                  2,
                  "--export 'out.csv' is standard output",
                  {"out.csv"}},
        shellcase{"export_through_a_link_to_the_pipe_of_the_figures",
                  "ln -s /proc/self/fd/1 link; \"$B\" --analyse --steps 20000 --export link | cat >/dev/null; "
                  "exit ${PIPESTATUS[0]}",
                  2,
                  "--export 'link' is standard output",
                  {"link"}},
        shellcase{"export_and_figures_on_the_null_device",
                  "\"$B\" --analyse --steps 20000 --export /dev/null >/dev/null",
                  0,
                  "",
                  {}},
        shellcase{"export_beside_the_figures", "\"$B\" --analyse --steps 20000 --export out.csv >figures.txt", 0, "",
                  {"figures.txt", "out.csv"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Qt's runtime folder where XDG_RUNTIME_DIR is not set: runtime-USER in
// the temporary folder `temporary`.
QString fallbackruntime(const QString& temporary)
{
    // The name comes from the effective user's entry in the password database; a user without an
    // entry gives a path that ends in "runtime-".
    const passwd* user = ::getpwuid(::geteuid());
    return temporary + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user ? user->pw_name : "");
}

struct runtimefolder {
    const char* name;
    const char* variable; // XDG_RUNTIME_DIR, or TMPDIR for the folder Qt falls back to
    // Makes what `variable` names in `folder`, and returns its path.
    QString (*make)(const QString& folder);
    // Set for the cases that give a folder to another user, which takes root. Elsewhere they are
    // skipped rather than failed.
    bool rootonly;
    friend void PrintTo(const runtimefolder& c, std::ostream* os) { *os << c.name; }
};

class RuntimeFolder : public testing::TestWithParam<runtimefolder> {};

// A render never uses the session's runtime folder: whatever
// XDG_RUNTIME_DIR names, or Qt's fallback where it is unset, a successful
// one says nothing on stderr, and makes nothing there.
TEST_P(RuntimeFolder, LeavesARenderQuiet)
{
    const runtimefolder& c = GetParam();
    if (c.rootonly && ::geteuid() != 0)
        GTEST_SKIP() << "another user's folder is made as root";
    QTemporaryDir dir;
    const QString runtime = c.make(dir.path());
    QProcessEnvironment env = plainenvironment();
    env.insert(QString::fromLatin1(c.variable), runtime);
    // Taken after the case has set up its folder, so that whatever `make` put there counts as
    // known. The picture a.png is then the one name by which the two sets may differ.
    const std::set<std::string> before = names(dir.path());
    const outcome o =
        run({"--render", dir.filePath(QStringLiteral("a.png")), "--size", "64x64", "--steps", "1000"}, {}, env);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.err, QString());
    std::set<std::string> after = names(dir.path());
    EXPECT_EQ(after.erase("a.png"), 1u);
    EXPECT_EQ(after, before);
}

// Qt wants the runtime folder to be a folder of the user's own, closed to others, and complains on
// stderr when it is not. Each case breaks one of these conditions, first for the folder that
// XDG_RUNTIME_DIR names and then for the fallback. The fallback cases return the temporary folder
// itself, as that is what TMPDIR has to name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RuntimeFolder,
    testing::Values(runtimefolder{"missing", "XDG_RUNTIME_DIR",
                                  [](const QString& folder) { return folder + QStringLiteral("/run"); }, false},
                    runtimefolder{"open_to_others", "XDG_RUNTIME_DIR",
                                  [](const QString& folder) {
                                      // The umask may take bits away from the mode given to mkdir,
                                      // so chmod sets 0755 once more and the folder is open to
                                      // others under any umask.
                                      const QString run = folder + QStringLiteral("/run");
                                      ::mkdir(QFile::encodeName(run).constData(), 0755);
                                      ::chmod(QFile::encodeName(run).constData(), 0755);
                                      return run;
                                  },
                                  false},
                    runtimefolder{"a_file", "XDG_RUNTIME_DIR",
                                  [](const QString& folder) {
                                      const QString run = folder + QStringLiteral("/run");
                                      QFile(run).open(QIODevice::WriteOnly);
                                      return run;
                                  },
                                  false},
                    runtimefolder{"another_users", "XDG_RUNTIME_DIR",
                                  [](const QString& folder) {
                                      const QString run = folder + QStringLiteral("/run");
                                      ::mkdir(QFile::encodeName(run).constData(), 0700);
                                      // The mode 0700 is the right one here, so the foreign owner
                                      // is the one thing wrong with the folder.
                                      EXPECT_EQ(::chown(QFile::encodeName(run).constData(), 65534, 65534), 0);
                                      return run;
                                  },
                                  true},
                    // Unset, Qt looks at its fallback in the temporary folder.
                    runtimefolder{"fallback_open_to_others", "TMPDIR",
                                  [](const QString& folder) {
                                      const QByteArray run = QFile::encodeName(fallbackruntime(folder));
                                      ::mkdir(run.constData(), 0755);
                                      ::chmod(run.constData(), 0755);
                                      return folder;
                                  },
                                  false},
                    runtimefolder{"fallback_a_file", "TMPDIR",
                                  [](const QString& folder) {
                                      QFile(fallbackruntime(folder)).open(QIODevice::WriteOnly);
                                      return folder;
                                  },
                                  false},
                    runtimefolder{"fallback_another_users", "TMPDIR",
                                  [](const QString& folder) {
                                      const QByteArray run = QFile::encodeName(fallbackruntime(folder));
                                      ::mkdir(run.constData(), 0700);
                                      EXPECT_EQ(::chown(run.constData(), 65534, 65534), 0);
                                      return folder;
                                  },
                                  true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A .cur is a cursor: type 2 in its header, and its hotspot at 0,0 where
// an icon keeps its planes and bits a pixel.
TEST(Cursor, IsWrittenAsACursor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.cur"));
    const outcome o = run({"--render", path, "--size", "199x199", "--steps", "1000"});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The header takes 6 bytes and its single entry 16, so the reads below stay within these 22.
    ASSERT_GE(bytes.size(), 22);
    EXPECT_EQ(bytes.left(6), QByteArray("\0\0\2\0\1\0", 6)) << "reserved, type, count";
    // The cast matters: a side of 199 is above 127, and as a signed char it would read as -57.
    EXPECT_EQ(std::uint8_t(bytes[6]), 199);
    EXPECT_EQ(std::uint8_t(bytes[7]), 199);
    EXPECT_EQ(bytes.mid(10, 4), QByteArray(4, '\0')) << "the hotspot";
    // Read back through Qt's cursor reader, so the picture behind the header is checked as well as
    // the header's own bytes.
    EXPECT_EQ(QImage(path, "cur").size(), QSize(199, 199));
}

} // namespace
