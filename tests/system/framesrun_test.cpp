// Animations run as a user runs them: their memory and threads, the
// signals that end them, the order their frames are put in place, and
// what is checked before any frame is made.
#include "programrun.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>
#include <utility>

namespace {

using programrun::entries;
using programrun::plainenvironment;

// A shell script run in `folder`, "$B" the program; ended with its process
// group if it hangs. Its status (-1 hung), and what it printed on stderr.
struct shellrun {
    int status = -1;
    QString err;
};

shellrun runshell(const QString& script, const QString& folder)
{
    QProcess shell;
    QProcessEnvironment env = plainenvironment();
    env.insert(QStringLiteral("B"), QStringLiteral(ORBITPLOT_BINARY));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(folder);
    shell.setChildProcessModifier([] { ::setpgid(0, 0); });
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    shellrun result;
    if (!shell.waitForStarted())
        return result;
    if (!shell.waitForFinished(120000) || shell.exitStatus() != QProcess::NormalExit) {
        ::kill(-pid_t(shell.processId()), SIGKILL);
        shell.waitForFinished(5000);
        result.err = QString::fromLocal8Bit(shell.readAllStandardError());
        return result;
    }
    result.status = shell.exitCode();
    result.err = QString::fromLocal8Bit(shell.readAllStandardError());
    return result;
}

// The frame numbers of the files in `folder` named as `prefix`N`suffix`.
std::set<int> framesin(const QString& folder, const QString& prefix, const QString& suffix)
{
    std::set<int> found;
    const QRegularExpression name(QStringLiteral("\\A%1([0-9]+)%2\\z")
                                      .arg(QRegularExpression::escape(prefix), QRegularExpression::escape(suffix)));
    for (const QString& entry : entries(folder))
        if (const auto match = name.match(entry); match.hasMatch())
            found.insert(match.captured(1).toInt());
    return found;
}

bool sanitized()
{
#ifdef ORBITPLOT_SANITIZE
    return true;
#else
    return false;
#endif
}

// More threads than the memory holds frames for, under a limit: the
// frames in hand are as many as fit, and every frame is made.
TEST(FramesRun, ManyThreadsStayWithinTheMemory)
{
    if (sanitized())
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit would leave";
    for (const auto& [script, size] :
         {std::pair{"ulimit -v 2000000; exec \"$B\" --render f-%03d.png --frames 100 --threads 1024 --steps 2000000 "
                    "--size 1920x1080 --density --turn theta:360",
                    QSize(1920, 1080)},
          std::pair{"ulimit -v 2000000; exec \"$B\" --render f-%03d.png --frames 100 --threads 64 --steps 2000000 "
                    "--size 1920x1080 --density --turn theta:360",
                    QSize(1920, 1080)},
          std::pair{"ulimit -v 150000; exec \"$B\" --render f-%03d.png --frames 100 --steps 300000 --size 500x400 "
                    "--density --turn theta:90",
                    QSize(500, 400)}}) {
        QTemporaryDir dir;
        const shellrun done = runshell(QString::fromUtf8(script), dir.path());
        EXPECT_EQ(done.status, 0) << script << "\n" << done.err.toStdString();
        EXPECT_EQ(framesin(dir.path(), QStringLiteral("f-"), QStringLiteral(".png")).size(), 100u) << script;
        EXPECT_EQ(entries(dir.path()).size(), 100) << script;
        EXPECT_EQ(QImage(dir.filePath(QStringLiteral("f-100.png"))).size(), size) << script;
    }
}

// With threads that cannot be started, as under a limit on the user's
// processes, the frames are made and written by the threads there are.
// The limit does not bind root, so the program runs as nobody.
TEST(FramesRun, FewThreadsStillMakeEveryFrame)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run the program as another user";
    if (sanitized())
        GTEST_SKIP() << "the leak checker needs a thread of its own at exit";
    if (!QFile::exists(QStringLiteral("/usr/bin/setpriv")))
        GTEST_SKIP() << "no setpriv here (Debian's util-linux has it)";
    for (const char* threads : {"2", "16"}) {
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                          QFileDevice::WriteOther | QFileDevice::ExeOther));
        const shellrun done = runshell(
            QStringLiteral("exec setpriv --reuid=65531 --regid=65531 --clear-groups bash -c 'ulimit -u 3; exec \"$B\" "
                           "--render f-%02d.png --frames 20 --steps 200000 --size 400x300 --turn theta:90 "
                           "--threads %1'")
                .arg(QString::fromLatin1(threads)),
            dir.path());
        EXPECT_EQ(done.status, 0) << threads << " threads: " << done.err.toStdString();
        EXPECT_EQ(framesin(dir.path(), QStringLiteral("f-"), QStringLiteral(".png")).size(), 20u) << threads;
        EXPECT_EQ(QImage(dir.filePath(QStringLiteral("f-20.png"))).size(), QSize(400, 300)) << threads;
    }
}

struct signalcase {
    const char* name;
    int signal;
    QStringList arguments;
    friend void PrintTo(const signalcase& c, std::ostream* os) { *os << c.name; }
};

class FramesSignalled : public testing::TestWithParam<signalcase> {};

// Ended from outside while the animation is fitted to the bounds of a long
// orbit, walked before any frame: it ends with the status that tells the
// signal, leaving nothing, not even a video's temporary file.
TEST_P(FramesSignalled, DuringTheFitEndsAndLeavesNothing)
{
    const signalcase& c = GetParam();
    if (!ORBITPLOT_WITH_VIDEO && std::string(c.name).rfind("video", 0) == 0)
        GTEST_SKIP() << "orbitplot is built without videos";
    QTemporaryDir dir;
    QProcess program;
    program.setProcessEnvironment(plainenvironment());
    program.setWorkingDirectory(dir.path());
    program.setChildProcessModifier([] { ::setpgid(0, 0); });
    program.start(QStringLiteral(ORBITPLOT_BINARY), c.arguments + QStringList{"--fit", "--steps", "1000000000000"});
    ASSERT_TRUE(program.waitForStarted());
    // Well into the walk, whatever the machine.
    QThread::msleep(1500);
    ASSERT_EQ(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), c.signal);
    const bool ended = program.waitForFinished(30000);
    if (!ended) {
        ::kill(-pid_t(program.processId()), SIGKILL);
        program.waitForFinished(5000);
    }
    ASSERT_TRUE(ended) << "the signal was not heeded";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + c.signal);
    EXPECT_EQ(entries(dir.path()).join(QLatin1Char(' ')).toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FramesSignalled,
    testing::Values(signalcase{"frames_INT", SIGINT, {"--render", "f-%d.png", "--frames", "3"}},
                    signalcase{"frames_TERM", SIGTERM, {"--render", "f-%d.png", "--frames", "3", "--turn", "theta:90"}},
                    signalcase{"frames_HUP", SIGHUP, {"--render", "f-%d.png", "--frames", "3", "--grow"}},
                    signalcase{"video_TERM", SIGTERM, {"--render", "v.mkv", "--frames", "3", "--size", "320x240"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Interrupted at any moment, an animation leaves its first frames, each
// whole, with none missing among them: it can be taken up again after the
// last one on disk.
TEST(FramesRun, AnInterruptLeavesTheFirstFramesWithNoGap)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        QTemporaryDir dir;
        QProcess program;
        program.setProcessEnvironment(plainenvironment());
        program.setWorkingDirectory(dir.path());
        program.setChildProcessModifier([] { ::setpgid(0, 0); });
        // Frames unlike each other, so that their writers finish in no
        // particular order.
        program.start(QStringLiteral(ORBITPLOT_BINARY),
                      {"--render", "f-%03d.png", "--frames", "100", "--turn", "theta:360", "--turn", "phi:180",
                       "--steps", "400000", "--size", "1600x1200", "--threads", "12"});
        ASSERT_TRUE(program.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (framesin(dir.path(), QStringLiteral("f-"), QStringLiteral(".png")).size() < std::size_t(3 + 5 * attempt) &&
               clock.elapsed() < 60000 && program.state() == QProcess::Running)
            QThread::msleep(5);
        ::kill(pid_t(program.processId()), SIGINT);
        const bool ended = program.waitForFinished(30000);
        if (!ended) {
            ::kill(-pid_t(program.processId()), SIGKILL);
            program.waitForFinished(5000);
        }
        ASSERT_TRUE(ended) << "the signal was not heeded";
        ASSERT_EQ(program.exitCode(), 130);
        const std::set<int> frames = framesin(dir.path(), QStringLiteral("f-"), QStringLiteral(".png"));
        ASSERT_EQ(entries(dir.path()).size(), frames.size()) << "something beside the frames was left";
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(*frames.begin(), 1);
        EXPECT_EQ(*frames.rbegin(), int(frames.size())) << "a frame is missing below frame " << *frames.rbegin();
    }
}

struct latecase {
    const char* name;
    QString script;  // for /bin/sh, with "$B" the program, in a folder of its own
    const char* says; // on stderr
    friend void PrintTo(const latecase& c, std::ostream* os) { *os << c.name; }
};

class FailsBeforeWork : public testing::TestWithParam<latecase> {};

// What would stop an animation part way, or a picture in strips after its
// walks, is told before any work: a plain message, status 1, and no frame
// or file written.
TEST_P(FailsBeforeWork, LeavingNothing)
{
    const latecase& c = GetParam();
    if (sanitized() && c.script.contains(QLatin1String("ulimit -v")))
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit would leave";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("in-1")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("in-2")));
    const shellrun done = runshell(c.script, dir.path());
    EXPECT_EQ(done.status, 1) << done.err.toStdString();
    EXPECT_TRUE(done.err.startsWith(QStringLiteral("orbitplot: "))) << done.err.toStdString();
    EXPECT_TRUE(done.err.contains(QString::fromUtf8(c.says))) << done.err.toStdString();
    EXPECT_EQ(done.err.count(QLatin1Char('\n')), 1) << done.err.toStdString();
    EXPECT_EQ(entries(dir.path()).join(QLatin1Char(' ')).toStdString(), "in-1 in-2");
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("in-1"))).join(QLatin1Char(' ')).toStdString(), "");
    EXPECT_EQ(entries(dir.filePath(QStringLiteral("in-2"))).join(QLatin1Char(' ')).toStdString(), "");
}

// Frames 1 to 9 have names of 255 bytes, the most a name may have; the
// tenth's is one more.
const QString longest = QString(250, QLatin1Char('n'));

INSTANTIATE_TEST_SUITE_P(
    Cases, FailsBeforeWork,
    testing::Values(
        latecase{"names_grow_too_long",
                 QStringLiteral("exec \"$B\" --render %1%d.png --frames 12 --steps 20000").arg(longest),
                 "File name too long"},
        latecase{"a_frames_folder_missing",
                 QStringLiteral("exec \"$B\" --render in-%d/f.png --frames 3 --steps 20000"),
                 "cannot write in-3/f.png: No such file or directory"},
        latecase{"frames_beyond_the_memory",
                 QStringLiteral("ulimit -v 150000; exec \"$B\" --render in-1/f-%d.png --frames 30 --steps 300000 "
                                "--size 3000x2250 --turn theta:90"),
                 "not enough memory"},
        latecase{"strips_beyond_the_memory",
                 QStringLiteral("ulimit -v 150000; exec \"$B\" --render in-1/x.png --size 40000x30000 --density "
                                "--steps 1000000000000"),
                 "not enough memory"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
