// orbitplot in a real X session: started as a user starts it, clicked and
// disturbed with real X input, judged by screenshots.
#include "nofonts.h"
#include "orbitcomparison.h"
#include "testgeometry.h"
#include "xsession.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace geometry;

struct environment {
    std::unique_ptr<xsession> session;
    QImage reference; // one undisturbed run, as --render draws it
};
environment* shared = nullptr;

// setpriv's words for running a bash command as a user no other process
// runs as: a limit on processes (ulimit -u) counts every one of the user's,
// so a user shared with other runs of these tests, in this build tree or
// another, would leave the limit short by theirs. The uid is this test
// process's own, far above any account's.
QStringList asUserOfItsOwn()
{
    const QString uid = QString::number(2000000000ull + unsigned(::getpid()));
    return {QStringLiteral("--reuid=") + uid, QStringLiteral("--regid=") + uid, QStringLiteral("--clear-groups"),
            QStringLiteral("bash"), QStringLiteral("-c")};
}

// Compares the orbit in `shot` with the reference run, pixel for pixel.
long orbitdifferences(const QImage& shot)
{
    return compareorbits(shot, shared->reference, renderoffset, buttons.bottom() + 1).differences;
}

class Program : public testing::Test {
protected:
    QProcess program;
    qulonglong window = 0;
    const xsession& x() const { return *shared->session; }

    void SetUp() override
    {
        ASSERT_TRUE(shared && shared->session->ok()) << "no X session";
        ASSERT_FALSE(shared->reference.isNull()) << "no reference picture";
        startprogram(x());
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    void startprogram(const xsession& session, const QStringList& arguments = {})
    {
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setProcessEnvironment(session.environment());
        program.start(QStringLiteral(ORBITPLOT_BINARY), arguments);
        ASSERT_TRUE(program.waitForStarted());
        window = session.waitforwindow(QStringLiteral("Form1"), 10000);
        ASSERT_NE(window, 0u) << "no window named Form1";
    }

    // True once the window manager has maximised the window. A slow
    // machine may take a while; clicks sent before would land elsewhere.
    bool waitformaximised()
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            if (grabwindow(window).width() >= 1800)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    void click(QPoint at) const { x().click(window, at.x(), at.y()); }

    // Waits until the end marker shows; returns the screenshot then.
    QImage waitforend()
    {
        QElapsedTimer clock;
        clock.start();
        QImage shot;
        while (clock.elapsed() < 180000) {
            shot = grabwindow(window);
            if (shot.valid(marker) && shot.pixel(marker) == white)
                return shot;
            // Waiting on the process, not sleeping, notices at once when it ends.
            if (program.waitForFinished(100))
                break;
        }
        return shot;
    }

    // The exit status, -1 if the program hangs, -2 if it crashed. A
    // sanitized build on a busy small machine may take seconds to exit.
    int waitforexit()
    {
        if (!program.waitForFinished(30000))
            return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    }
};

TEST_F(Program, OpensMaximisedAndBlack)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    const QImage shot = grabwindow(window);
    EXPECT_GE(shot.width(), 1800);
    EXPECT_GE(shot.height(), 1100);
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7) {
            if (!buttons.contains(x, y)) {
                ASSERT_EQ(shot.pixel(x, y), black) << x << "," << y;
            }
        }
}

// A dock ties the window to the menu entry by its class, which the entry
// names as StartupWMClass.
TEST_F(Program, HasTheClassThatItsMenuEntryNames)
{
    const QStringList found = x().xdotool({"search", "--class", "^orbitplot$"}).split(QLatin1Char('\n'));
    EXPECT_TRUE(found.contains(QString::number(window))) << found.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(x().xdotool({"getwindowname", QString::number(window)}).trimmed(), QStringLiteral("Form1"));
}

TEST_F(Program, StartDrawsTheOrbitTheAxesAndTheEndMarker)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    click(start);
    const QImage shot = waitforend();
    ASSERT_EQ(shot.pixel(marker), white) << "no end marker";

    long reds = 0;
    long greens = 0;
    for (int y = buttons.bottom() + 1; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (p == red) {
                ++reds;
                ASSERT_TRUE(orbitbounds.contains(x, y)) << "red at " << x << "," << y;
            }
            greens += p == green;
        }
    EXPECT_GT(reds, 100'000);
    EXPECT_GT(greens, 800);
    EXPECT_EQ(shot.pixel(800, 1020), green);
    EXPECT_EQ(orbitdifferences(shot), 0);
}

// Another member of the map's family, given on the command line: the
// window draws what --render draws of it.
class MemberProgram : public Program {
protected:
    const QStringList member{QStringLiteral("--set"), QStringLiteral("gain=0.9,x0=0.1")};

    void SetUp() override
    {
        ASSERT_TRUE(shared && shared->session->ok()) << "no X session";
        startprogram(x(), member);
    }
};

TEST_F(MemberProgram, StartDrawsTheRenderOfItsMap)
{
    QTemporaryDir dir;
    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedChannels);
    render.start(QStringLiteral(ORBITPLOT_BINARY), QStringList{QStringLiteral("--render"), dir.filePath("member.png")} + member);
    ASSERT_TRUE(render.waitForFinished(120000));
    const QImage reference = QImage(dir.filePath("member.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(reference.isNull());
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    click(start);
    const QImage shot = waitforend();
    ASSERT_EQ(shot.pixel(marker), white) << "no end marker";
    EXPECT_EQ(compareorbits(shot, reference, renderoffset, buttons.bottom() + 1).differences, 0);
    EXPECT_GT(orbitdifferences(shot), 0);
}

TEST_F(Program, ClearScreenLeavesOnlyTheButtons)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    click(start);
    ASSERT_EQ(waitforend().pixel(marker), white);
    click(clearscreen);
    QThread::msleep(300);
    const QImage shot = grabwindow(window);
    long lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lit += !buttons.contains(x, y) && shot.pixel(x, y) != black;
    EXPECT_EQ(lit, 0);
}

TEST_F(Program, StopWhileIdleEndsTheProgramWithStatusZero)
{
    click(stop);
    EXPECT_EQ(waitforexit(), 0);
}

TEST_F(Program, StopDuringNestedRunsEndsTheProgramWithStatusZero)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    click(start);
    QThread::msleep(30);
    click(start);
    QThread::msleep(30);
    click(stop);
    EXPECT_EQ(waitforexit(), 0);
}

TEST_F(Program, ClosingTheWindowDuringARunEndsTheProgramWithStatusZero)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    click(start);
    // Asked of the window manager, as its close button or Alt+F4 asks it:
    // it then sends the window WM_DELETE_WINDOW. A typed Alt+F4 would
    // depend on which window the manager takes to have the focus at the
    // moment it reads the key, and once in a while it took none.
    x().wmctrl({"-i", "-c", QString::number(window)});
    EXPECT_EQ(waitforexit(), 0) << (x().xdotool({"getwindowname", QString::number(window)}).isEmpty()
                                        ? "the window was closed, but the program did not end"
                                        : "the window was never closed");
}

// Each click nests a run inside the one before: twenty thousand of them,
// as an automatic clicker sends them, cost no stack.
TEST_F(Program, BurstOfStartClicksLeavesTheOneOrbitAndAnswersStop)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    // Every click is sent before the test goes on, however long it takes.
    x().xdotool({"mousemove", "--window", QString::number(window), QString::number(start.x()),
                 QString::number(start.y()), "click", "--repeat", "20000", "--delay", "0", "1"},
                600000);
    const QImage shot = waitforend();
    ASSERT_NE(program.state(), QProcess::NotRunning)
        << "the program ended with status " << program.exitCode() << " (" << int(program.exitStatus()) << ")";
    ASSERT_EQ(shot.pixel(marker), white) << "no end marker";
    QThread::msleep(1000); // let every run unwind
    EXPECT_EQ(orbitdifferences(grabwindow(window)), 0);
    click(stop);
    EXPECT_EQ(waitforexit(), 0);
}

// Ended from outside during a run, as by Ctrl+C, kill or a closed
// terminal: promptly, with the status that tells the signal.
class Signalled : public Program, public testing::WithParamInterface<int> {};

TEST_P(Signalled, DuringARunEndsTheProgramPromptly)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    click(start);
    QThread::msleep(50);
    ::kill(pid_t(program.processId()), GetParam());
    EXPECT_EQ(waitforexit(), 128 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Signals, Signalled, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& testCase) { return std::string(sigabbrev_np(testCase.param)); });

// A disturbance of the desktop that begins just after Start and is undone
// once the run is over.
struct disturbance {
    const char* name;
    std::function<void(const xsession&, qulonglong window)> begin;
    std::function<void(const xsession&, qulonglong window)> undo;
    friend void PrintTo(const disturbance& d, std::ostream* os) { *os << d.name; }
};

// A plain window of this process, covering the whole screen.
class cover : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::gray); }
};
std::unique_ptr<cover> covering;

class Disturbed : public Program, public testing::WithParamInterface<disturbance> {};

TEST_P(Disturbed, DrawingIsWholeAfterwards)
{
    ASSERT_TRUE(waitformaximised()) << "the window was never maximised";
    click(start);
    GetParam().begin(x(), window);
    QThread::msleep(1500);
    GetParam().undo(x(), window);
    QThread::msleep(500);
    const QImage shot = waitforend();
    ASSERT_EQ(shot.pixel(marker), white) << "no end marker";
    EXPECT_EQ(orbitdifferences(shot), 0);
}

INSTANTIATE_TEST_SUITE_P(
    DuringARun, Disturbed,
    testing::Values(
        disturbance{"minimise_and_restore",
                    [](const xsession& x, qulonglong w) { x.xdotool({"windowminimize", QString::number(w)}); },
                    [](const xsession& x, qulonglong w) { x.xdotool({"windowactivate", QString::number(w)}); }},
        disturbance{"cover_and_uncover",
                    [](const xsession&, qulonglong) {
                        covering = std::make_unique<cover>();
                        covering->setGeometry(0, 0, 1920, 1200);
                        covering->show();
                        QGuiApplication::processEvents();
                    },
                    [](const xsession&, qulonglong) {
                        covering.reset();
                        QGuiApplication::processEvents();
                    }},
        disturbance{"resize_smaller_and_larger",
                    [](const xsession& x, qulonglong w) {
                        x.wmctrl({"-i", "-r", QString::number(w), "-b", "remove,maximized_vert,maximized_horz"});
                        x.xdotool({"windowsize", QString::number(w), "600", "400"});
                    },
                    [](const xsession& x, qulonglong w) {
                        x.wmctrl({"-i", "-r", QString::number(w), "-b", "add,maximized_vert,maximized_horz"});
                    }}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Started under nohup, or with a reader of its stderr that has gone: the
// window carries on, and Stop still ends it with 0.
struct startcase {
    const char* name;
    const char* script; // for bash, "$0" the program
    int signal;         // sent once the window is there, or 0
    friend void PrintTo(const startcase& c, std::ostream* os) { *os << c.name; }
};

class Started : public testing::TestWithParam<startcase> {};

TEST_P(Started, TheWindowCarriesOnAndStopEndsIt)
{
    const startcase& c = GetParam();
    QTemporaryDir dir;
    // No font at all, so that the program warns on stderr at start.
    const QString fontless = writenofontsconfig(dir);
    ASSERT_FALSE(fontless.isEmpty());
    QProcess program;
    QProcessEnvironment env = shared->session->environment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), fontless);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    program.start(QStringLiteral("bash"), {QStringLiteral("-c"), QString::fromUtf8(c.script),
                                           QStringLiteral(ORBITPLOT_BINARY)});
    ASSERT_TRUE(program.waitForStarted());
    const qulonglong window = shared->session->waitforwindow(QStringLiteral("Form1"), 30000);
    ASSERT_NE(window, 0u) << "no window";
    if (c.signal)
        ::kill(pid_t(program.processId()), c.signal);
    QThread::msleep(1000);
    ASSERT_EQ(program.state(), QProcess::Running) << "ended with " << program.exitCode();
    shared->session->click(window, stop.x(), stop.y());
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Started,
    testing::Values(startcase{"under_nohup", "trap '' HUP; exec \"$0\"", SIGHUP},
                    // The shell's stderr is a pipe whose reader closes at once.
                    startcase{"stderr_reader_gone", "\"$0\" 2>&1 | true; exit ${PIPESTATUS[0]}", 0},
                    // Else the display's socket takes descriptor 2, and the
                    // first warning goes into it.
                    startcase{"stderr_closed", "exec \"$0\" 2>&-", 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A display that stops answering holds the window's event loop inside the
// toolkit: a signal still ends the program, in a few seconds, saying so.
TEST(DisplayFrozen, ASignalStillEndsTheProgram)
{
    xsession frozen;
    ASSERT_TRUE(frozen.ok());
    QProcess program;
    program.setProcessEnvironment(frozen.environment());
    program.start(QStringLiteral(ORBITPLOT_BINARY), {});
    const qulonglong window = frozen.waitforwindow(QStringLiteral("Form1"), 10000);
    ASSERT_NE(window, 0u);
    frozen.click(window, start.x(), start.y());
    QThread::msleep(300);
    frozen.freezeserver(true);
    QThread::msleep(300);
    ::kill(pid_t(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(10000);
    frozen.freezeserver(false);
    ASSERT_TRUE(ended) << "the signal was not heeded";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGTERM);
    EXPECT_TRUE(program.readAllStandardError().contains("orbitplot: the window did not end by itself; ended at once"));
}

// As a user who may start only a few threads (ulimit -u), or with little
// memory for their stacks (ulimit -v): Qt's pool of threads, which does the
// work of large drawing operations, is started at once and kept to those
// that can be had, and the window draws and answers. (Root is under no
// limit on threads, so the program runs as a user of its own.)
TEST(ThreadLimit, TheWindowDrawsAndAnswersStop)
{
#ifdef ORBITPLOT_SANITIZE
    GTEST_SKIP() << "the leak checker needs a thread of its own at exit";
#endif
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can become another user to be limited";
    const QStringList asOwnUser = asUserOfItsOwn();
    {
        // Too few for the toolkit: said at once, before any window.
        QProcess program;
        program.setProcessEnvironment(shared->session->environment());
        program.start(QStringLiteral("setpriv"), asOwnUser + QStringList{"ulimit -u 2; exec \"$0\"", ORBITPLOT_BINARY});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_EQ(program.readAllStandardError(),
                  "orbitplot: Run-time error: the window needs 3 threads besides its own, and only 1 can be started (a "
                  "limit on the user's processes or on memory?)\n");
    }
    for (const char* limit : {"-u 4", "-u 6", "-u 9", "-v 160000"}) {
        QProcess program;
        program.setProcessEnvironment(shared->session->environment());
        program.setProcessChannelMode(QProcess::ForwardedOutputChannel);
        program.start(QStringLiteral("setpriv"),
                      asOwnUser + QStringList{QStringLiteral("ulimit %1; exec \"$0\"").arg(limit), ORBITPLOT_BINARY});
        ASSERT_TRUE(program.waitForStarted());
        const qulonglong window = shared->session->waitforwindow(QStringLiteral("Form1"), 30000);
        ASSERT_NE(window, 0u) << "no window at ulimit " << limit << ": "
                              << program.readAllStandardError().toStdString();
        shared->session->click(window, start.x(), start.y());
        QThread::msleep(1500);
        shared->session->click(window, stop.x(), stop.y());
        const bool ended = program.waitForFinished(10000);
        if (!ended)
            program.kill();
        ASSERT_TRUE(ended) << "the window froze at ulimit " << limit;
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
}

// Under memory limits from too little to enough, the window either draws
// and answers Stop, or ends with a status that is not 0 and, last on
// stderr, a line of its own; never in silence, whatever fails inside Qt.
// The limits go up in small steps: each part of the toolkit, the pool of
// drawing threads among them, fails in a narrow band of its own.
TEST(MemoryLimit, TheWindowWorksOrSaysWhy)
{
#ifdef ORBITPLOT_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit would leave";
#endif
    std::vector<int> limits;
    for (int kib = 100000; kib <= 160000; kib += 1000)
        limits.push_back(kib);
    limits.push_back(240000);
    for (const int kib : limits) {
        QProcess program;
        program.setProcessEnvironment(shared->session->environment());
        program.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("ulimit -v %1; exec \"$0\"").arg(kib),
                                               QStringLiteral(ORBITPLOT_BINARY)});
        ASSERT_TRUE(program.waitForStarted());
        qulonglong window = 0;
        for (int tries = 0; tries < 150 && !window && !program.waitForFinished(1); ++tries)
            window = shared->session->waitforwindow(QStringLiteral("Form1"), 200);
        if (window) {
            shared->session->click(window, start.x(), start.y());
            QThread::msleep(1500);
            if (!program.waitForFinished(1))
                shared->session->click(window, stop.x(), stop.y());
        }
        const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(15000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "hangs at ulimit -v " << kib;
        const QList<QByteArray> lines = program.readAllStandardError().trimmed().split('\n');
        if (program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0)
            continue;
        EXPECT_TRUE(lines.last().startsWith("orbitplot: ")) << "at ulimit -v " << kib << ", it ended saying only: "
                                                            << lines.last().toStdString();
    }
}

TEST(DisplayLost, ProgramEndsByItselfWithoutACrash)
{
    xsession doomed;
    ASSERT_TRUE(doomed.ok());
    QProcess program;
    program.setProcessEnvironment(doomed.environment());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ORBITPLOT_BINARY), {});
    const qulonglong window = doomed.waitforwindow(QStringLiteral("Form1"), 10000);
    ASSERT_NE(window, 0u);
    doomed.click(window, start.x(), start.y());
    QThread::msleep(30);
    doomed.killserver();
    ASSERT_TRUE(program.waitForFinished(10000)) << "the program hangs without its display";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "the program crashed";
    EXPECT_EQ(program.exitCode(), 1);
}

// On a denser screen a point sets one of its pixels: the picture has K
// times the detail each way at the same size, the picture that --render
// --scale K draws, and the buttons stay where they were. The screen is the
// shared one, 1920 x 1200 pixels: the window shows the upper left of the
// picture, down to its last row of pixels, also where K does not divide
// the window's size.
class Density : public testing::TestWithParam<double> {};

TEST_P(Density, ADenserScreenDrawsTheRenderAtItsScale)
{
    const double k = GetParam();
    const QString factor = QString::number(k);
    QTemporaryDir dir;
    QProcess render;
    render.setProcessEnvironment(shared->session->environment());
    render.start(QStringLiteral(ORBITPLOT_BINARY),
                 {QStringLiteral("--render"), dir.filePath("dense.png"), QStringLiteral("--scale"), factor});
    ASSERT_TRUE(render.waitForFinished(120000));
    const QImage reference = QImage(dir.filePath("dense.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), QSize(int(1520 * k), int(1080 * k)));

    QProcess program;
    QProcessEnvironment env = shared->session->environment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ORBITPLOT_BINARY), {});
    const qulonglong window = shared->session->waitforwindow(QStringLiteral("Form1"), 30000);
    ASSERT_NE(window, 0u);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && grabwindow(window).width() < 1800)
        QThread::msleep(100);
    ASSERT_GE(grabwindow(window).width(), 1800) << "the window was never maximised";
    // The Start button, 65 x 41 pixels at 96 dots per inch.
    shared->session->click(window, int(32 * k), int(20 * k));
    const QPoint densemarker{int(200 * k / 15), int(7000 * k / 15)};
    QImage shot;
    for (clock.restart(); clock.elapsed() < 180000; QThread::msleep(100)) {
        shot = grabwindow(window);
        if (shot.valid(densemarker) && shot.pixel(densemarker) == white)
            break;
    }
    ASSERT_EQ(shot.pixel(densemarker), white) << "no end marker";
    // The axes, one pixel wide each: the horizontal one at 4500 twips from
    // the left, where the orbit never passes, and the vertical one above it.
    const auto pixel = [k](double twipsx, double twipsy) { return QPoint(int(twipsx * k / 15), int(twipsy * k / 15)); };
    const QPoint horizontal = pixel(4500, 7500);
    const QPoint vertical = pixel(12000, 800);
    for (const QPoint on : {horizontal, vertical})
        EXPECT_EQ(shot.pixel(on), green) << on.x() << "," << on.y();
    for (const QPoint off : {horizontal + QPoint(0, -1), horizontal + QPoint(0, 1), vertical + QPoint(-1, 0),
                             vertical + QPoint(1, 0)})
        EXPECT_EQ(shot.pixel(off), black) << off.x() << "," << off.y();

    const int offset = int(renderoffset * k);
    const int below = int(std::ceil(buttons.height() * k));
    const orbitcomparison compared = compareorbits(shot, reference, offset, below);
    EXPECT_GT(compared.shownred, 150'000);
    EXPECT_GT(compared.lastrowrendered, 0) << "the window's last row holds none of the orbit to compare";
    EXPECT_EQ(compared.differences, 0) << compared.first;
    program.kill();
    program.waitForFinished();
}

INSTANTIATE_TEST_SUITE_P(Factors, Density, testing::Values(2.0, 1.75),
                         [](const auto& testCase) {
                             return testCase.param == 2.0 ? std::string("twice") : std::string("seven_quarters");
                         });

// A screen of 256 colours, which Qt cannot paint a window on: said so,
// not taken for memory running out.
TEST(FewColours, AnEightBitScreenIsNamedAsTheCause)
{
    xsession pseudocolour(QStringLiteral("1920x1200x8"));
    ASSERT_TRUE(pseudocolour.ok());
    QProcess program;
    program.setProcessEnvironment(pseudocolour.environment());
    program.start(QStringLiteral(ORBITPLOT_BINARY), {});
    ASSERT_TRUE(program.waitForFinished(30000)) << "the program goes on with a window it cannot draw";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    EXPECT_TRUE(err.contains("orbitplot: Run-time error: the screen has 8 bits a pixel, and the window needs a screen "
                             "of 16 or more"))
        << err.toStdString();
}

// On a screen far larger than the memory the program may have, the
// window's own image cannot be had: that is said, not shown as a blank.
// With room for it, the window draws and answers Stop: the toolkit's
// threads take no more of the limit than they need, however they happen to
// come. Each is tried a few times.
class MemoryStarved : public testing::Test {
protected:
    static void SetUpTestSuite() { huge = std::make_unique<xsession>(QStringLiteral("8000x8000x24")); }
    static void TearDownTestSuite() { huge.reset(); }

    void SetUp() override
    {
#ifdef ORBITPLOT_SANITIZE
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit would leave";
#endif
        ASSERT_TRUE(huge && huge->ok());
    }

    void startunder(QProcess& program, int kib)
    {
        program.setProcessEnvironment(huge->environment());
        program.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -v %1; exec \"$0\"").arg(kib),
                                                  QStringLiteral(ORBITPLOT_BINARY)});
        ASSERT_TRUE(program.waitForStarted());
    }

    static inline std::unique_ptr<xsession> huge;
};

TEST_F(MemoryStarved, AWindowThatCannotBeDrawnSaysSoAndEndsWithStatusOne)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess program;
        startunder(program, 300000);
        ASSERT_TRUE(program.waitForFinished(30000)) << "the program goes on with a blank window";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(err.contains("orbitplot: Run-time error: the window cannot be drawn on")) << err.toStdString();
    }
}

TEST_F(MemoryStarved, WithRoomForItsImageTheWindowDrawsAndAnswersStop)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess program;
        startunder(program, 600000);
        const qulonglong window = huge->waitforwindow(QStringLiteral("Form1"), 30000);
        ASSERT_NE(window, 0u) << "no window: " << program.readAllStandardError().toStdString();
        // Until it has come: the first clicks would land beside it.
        QThread::msleep(1000);
        huge->click(window, start.x(), start.y());
        QThread::msleep(1500);
        ASSERT_EQ(program.state(), QProcess::Running)
            << "ended with " << program.exitCode() << ": " << program.readAllStandardError().toStdString();
        huge->click(window, stop.x(), stop.y());
        const bool ended = program.waitForFinished(15000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "Stop did not end it";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    }
}

// Where `picture` is in `shot`, pixel for pixel, wherever the window
// puts it: the explorer's picture lies below its menu bar and beside its
// panels; (-1, -1) where it is not. Candidates are found by one row of the
// picture, then compared whole.
QPoint placeOf(QImage shot, QImage picture)
{
    shot = shot.convertToFormat(QImage::Format_RGB32);
    picture = picture.convertToFormat(QImage::Format_RGB32);
    if (picture.isNull() || shot.width() < picture.width() || shot.height() < picture.height())
        return {-1, -1};
    // The row of the most pixels unlike its first: the picture's own.
    int key = 0;
    int most = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        int unlike = 0;
        for (int x = 1; x < picture.width(); ++x)
            unlike += row[x] != row[0];
        if (unlike > most) {
            most = unlike;
            key = y;
        }
    }
    const std::size_t bytes = std::size_t(picture.width()) * sizeof(QRgb);
    for (int y = 0; y + picture.height() <= shot.height(); ++y)
        for (int x = 0; x + picture.width() <= shot.width(); ++x) {
            const auto at = [&](int row) { return reinterpret_cast<const QRgb*>(shot.constScanLine(y + row)) + x; };
            if (std::memcmp(at(key), picture.constScanLine(key), bytes) != 0)
                continue;
            bool same = true;
            for (int row = 0; row < picture.height() && same; ++row)
                same = std::memcmp(at(row), picture.constScanLine(row), bytes) == 0;
            if (same)
                return {x, y};
        }
    return {-1, -1};
}

bool shows(const QImage& shot, const QImage& picture)
{
    return placeOf(shot, picture).x() >= 0;
}

// An explorer of its own settings, ended by the test that starts it.
class ExplorerProgram : public testing::Test {
protected:
    QProcess program;
    qulonglong window = 0;
    QString id;
    QTemporaryDir dir;
    const xsession& x() const { return *shared->session; }

    void SetUp() override
    {
        ASSERT_TRUE(shared && shared->session->ok()) << "no X session";
        QProcessEnvironment environment = x().environment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("settings")));
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(ORBITPLOT_BINARY), {QStringLiteral("--explore"), QStringLiteral("--steps"),
                                                        QStringLiteral("300000")});
        ASSERT_TRUE(program.waitForStarted());
        window = x().waitforwindow(QStringLiteral("orbitplot explorer"), 20000);
        ASSERT_NE(window, 0u) << "no explorer window";
        id = QString::number(window);
        QElapsedTimer clock;
        clock.start();
        while (grabwindow(window).width() < 1800 && clock.elapsed() < 30000)
            QThread::msleep(100);
        QThread::msleep(1000);
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            x().wmctrl({"-i", "-c", id});
            if (!program.waitForFinished(10000)) {
                program.kill();
                program.waitForFinished();
            }
        }
    }

    void keys(const QStringList& names) const
    {
        QStringList args{QStringLiteral("windowactivate"), QStringLiteral("--sync"), id, QStringLiteral("key"),
                         QStringLiteral("--clearmodifiers"), QStringLiteral("--delay"), QStringLiteral("100")};
        x().xdotool(args + names);
    }

    // The command the explorer copies, once its pictures have settled.
    QString copied() const
    {
        QThread::msleep(2000);
        QGuiApplication::clipboard()->clear();
        keys({QStringLiteral("ctrl+shift+c")});
        QString command;
        QElapsedTimer clock;
        for (clock.start(); command.isEmpty() && clock.elapsed() < 10000; QThread::msleep(50)) {
            QGuiApplication::processEvents();
            command = QGuiApplication::clipboard()->text();
        }
        return command;
    }

    // What `command` renders, written to `name` in the test's folder.
    QImage rendered(const QString& command, const QString& name) const
    {
        QStringList options = command.split(QLatin1Char(' ')).mid(1);
        if (options.size() < 2)
            return {};
        options[1] = dir.filePath(name);
        QProcess render;
        render.start(QStringLiteral(ORBITPLOT_BINARY), options);
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return {};
        return QImage(dir.filePath(name));
    }
};

// A parameter's slider moved with the keys, the colour map chosen from the
// View menu, both undone and done again: at each the window shows what its
// copied command renders.
TEST_F(ExplorerProgram, ASliderAndTheMenusShowTheCopiedCommandsPicture)
{
    keys({QStringLiteral("F2")});
    QThread::msleep(1000);
    keys({QStringLiteral("Tab"), QStringLiteral("Page_Up"), QStringLiteral("Page_Up"), QStringLiteral("Page_Up")});
    const QString moved = copied();
    ASSERT_TRUE(moved.startsWith(QStringLiteral("orbitplot --render orbit.png "))) << moved.toStdString();
    EXPECT_TRUE(moved.contains(QStringLiteral(" --set w11="))) << moved.toStdString();
    EXPECT_TRUE(shows(grabwindow(window), rendered(moved, QStringLiteral("moved.png")))) << moved.toStdString();

    keys({QStringLiteral("alt+v"), QStringLiteral("c"), QStringLiteral("Down"), QStringLiteral("Return")});
    const QString coloured = copied();
    EXPECT_TRUE(coloured.contains(QStringLiteral(" --density --colours fire"))) << coloured.toStdString();
    EXPECT_TRUE(coloured.contains(QStringLiteral(" --set w11="))) << coloured.toStdString();
    EXPECT_TRUE(shows(grabwindow(window), rendered(coloured, QStringLiteral("coloured.png")))) << coloured.toStdString();

    keys({QStringLiteral("ctrl+z")});
    EXPECT_EQ(copied(), moved);
    keys({QStringLiteral("ctrl+z")});
    const QString first = copied();
    EXPECT_FALSE(first.contains(QStringLiteral("--set"))) << first.toStdString();
    keys({QStringLiteral("ctrl+shift+z"), QStringLiteral("ctrl+shift+z")});
    EXPECT_EQ(copied(), coloured);
    EXPECT_TRUE(shows(grabwindow(window), rendered(coloured, QStringLiteral("again.png"))));
    ASSERT_EQ(program.state(), QProcess::Running);
}

// A recipe opened from the File menu's dialog: the window shows its
// picture, pixel for pixel, and copies its command.
TEST_F(ExplorerProgram, OpeningARecipeShowsItsPicture)
{
    const QString path = dir.filePath(QStringLiteral("recipe.png"));
    QProcess render;
    render.start(QStringLiteral(ORBITPLOT_BINARY),
                 {QStringLiteral("--render"), path, QStringLiteral("--view"), QStringLiteral("30,20,10"),
                  QStringLiteral("--size"), QStringLiteral("800x600"), QStringLiteral("--density"),
                  QStringLiteral("--colours"), QStringLiteral("ice"), QStringLiteral("--set"),
                  QStringLiteral("gain=0.9,x0=0.25")});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0);
    const QImage recipe(path);
    ASSERT_FALSE(recipe.isNull());

    keys({QStringLiteral("ctrl+o")});
    QThread::msleep(1500);
    x().xdotool({"type", "--delay", "20", path});
    QThread::msleep(500);
    x().xdotool({"key", "Return"});
    const QString command = copied();
    EXPECT_TRUE(command.contains(QStringLiteral("--set gain=0.9,x0=0.25"))) << command.toStdString();
    EXPECT_TRUE(command.contains(QStringLiteral("--view 30,20,10"))) << command.toStdString();
    EXPECT_TRUE(shows(grabwindow(window), recipe)) << command.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);
}

// Search nearby from the Map menu's key: a dialog of the members that
// --search finds around the map, each thumbnail the one --search --render
// DIR/ draws; a click on the first explores it, its --set in the copied
// command.
TEST_F(ExplorerProgram, SearchNearbyShowsTheSearchesThumbnailsAndAClickExploresOne)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("thumbs")));
    QProcess search;
    search.setWorkingDirectory(dir.path());
    search.start(QStringLiteral(ORBITPLOT_BINARY),
                 {QStringLiteral("--search"), QStringLiteral("400"), QStringLiteral("--spread"), QStringLiteral("0.05"),
                  QStringLiteral("--steps"), QStringLiteral("6000"), QStringLiteral("--skip"), QStringLiteral("1000"),
                  QStringLiteral("--seed"), QStringLiteral("1"), QStringLiteral("--render"), QStringLiteral("thumbs/")});
    ASSERT_TRUE(search.waitForFinished(60000));
    ASSERT_EQ(search.exitCode(), 0);
    const QString first = QString::fromUtf8(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    static const QRegularExpression member(QStringLiteral("^member ([0-9]+): .* --set (\\S+)$"));
    const auto found = member.match(first);
    ASSERT_TRUE(found.hasMatch()) << first.toStdString();
    const QImage thumbnail(dir.filePath(QStringLiteral("thumbs/member-%1.png").arg(found.captured(1))));
    ASSERT_FALSE(thumbnail.isNull());

    keys({QStringLiteral("ctrl+f")});
    const qulonglong dialog = x().waitforwindow(QStringLiteral("orbitplot: search nearby"), 20000);
    ASSERT_NE(dialog, 0u) << "no search nearby";
    QPoint at(-1, -1);
    QElapsedTimer clock;
    for (clock.start(); at.x() < 0 && clock.elapsed() < 60000; QThread::msleep(200))
        at = placeOf(grabwindow(dialog), thumbnail);
    ASSERT_GE(at.x(), 0) << "the first member's thumbnail is not shown";
    x().click(dialog, at.x() + thumbnail.width() / 2, at.y() + thumbnail.height() / 2);
    QThread::msleep(1000);
    // Closed, so that it covers no part of the picture.
    x().xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(dialog),
                 QStringLiteral("key"), QStringLiteral("Escape")});
    const QString command = copied();
    EXPECT_TRUE(command.contains(QStringLiteral(" --set ") + found.captured(2))) << command.toStdString();
    EXPECT_TRUE(shows(grabwindow(window), rendered(command, QStringLiteral("member.png")))) << command.toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);
}

// The explorer under real input: a drag and a burst of wheel turns from
// xdotool keep it answering, its picture is the one that its copied
// command renders, and closing it ends the program with status 0.
TEST(Explorer, RealDragsAndWheelsShowTheCopiedCommandsPicture)
{
    ASSERT_TRUE(shared && shared->session->ok()) << "no X session";
    const xsession& x = *shared->session;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(x.environment());
    program.start(QStringLiteral(ORBITPLOT_BINARY), {QStringLiteral("--explore"), QStringLiteral("--steps"),
                                                    QStringLiteral("300000")});
    ASSERT_TRUE(program.waitForStarted());
    const qulonglong window = x.waitforwindow(QStringLiteral("orbitplot explorer"), 20000);
    ASSERT_NE(window, 0u) << "no explorer window";
    const QString id = QString::number(window);
    QElapsedTimer clock;
    clock.start();
    while (grabwindow(window).width() < 1800 && clock.elapsed() < 30000)
        QThread::msleep(100);

    x.xdotool({"mousemove", "--window", id, "900", "500", "mousedown", "1"});
    for (int i = 0; i < 40; ++i)
        x.xdotool({"mousemove_relative", "--", "7", "-3"});
    x.xdotool({"mouseup", "1"});
    x.xdotool({"mousemove", "--window", id, "700", "400", "click", "--repeat", "300", "--delay", "1", "4"});
    x.xdotool({"click", "--repeat", "200", "--delay", "1", "5"});
    QThread::msleep(1500);
    ASSERT_EQ(program.state(), QProcess::Running) << "the explorer ended under the input";

    QGuiApplication::clipboard()->clear();
    x.xdotool({"windowactivate", "--sync", id, "key", "--clearmodifiers", "ctrl+shift+c"});
    QString command;
    for (clock.restart(); command.isEmpty() && clock.elapsed() < 10000; QThread::msleep(50)) {
        QGuiApplication::processEvents();
        command = QGuiApplication::clipboard()->text();
    }
    ASSERT_TRUE(command.startsWith(QStringLiteral("orbitplot --render orbit.png "))) << command.toStdString();
    EXPECT_FALSE(command.contains(QStringLiteral("--view 0,0,0 "))) << "the drag turned nothing";
    const QImage shot = grabwindow(window);

    QTemporaryDir dir;
    QStringList options = command.split(QLatin1Char(' ')).mid(1);
    options[1] = dir.filePath(QStringLiteral("copied.png"));
    QProcess render;
    render.start(QStringLiteral(ORBITPLOT_BINARY), options);
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << command.toStdString();
    const QImage rendered = QImage(dir.filePath(QStringLiteral("copied.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(rendered.isNull());
    EXPECT_TRUE(shows(shot, rendered)) << command.toStdString();

    x.wmctrl({"-i", "-c", id});
    ASSERT_TRUE(program.waitForFinished(10000)) << "closing the explorer did not end it";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// An orbit too long to keep is drawn afresh for each view; closing the
// explorer in the middle of one ends it at once, with status 0.
TEST(Explorer, ClosingItDuringALongDrawingEndsItAtOnce)
{
    ASSERT_TRUE(shared && shared->session->ok()) << "no X session";
    const xsession& x = *shared->session;
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.setProcessEnvironment(x.environment());
    program.start(QStringLiteral(ORBITPLOT_BINARY),
                  {QStringLiteral("--explore"), QStringLiteral("--steps"), QStringLiteral("1000000000")});
    ASSERT_TRUE(program.waitForStarted());
    const qulonglong window = x.waitforwindow(QStringLiteral("orbitplot explorer"), 20000);
    ASSERT_NE(window, 0u) << "no explorer window";
    QThread::msleep(500);
    ASSERT_EQ(program.state(), QProcess::Running);
    QElapsedTimer clock;
    clock.start();
    x.wmctrl({"-i", "-c", QString::number(window)});
    ASSERT_TRUE(program.waitForFinished(10000)) << "closing the explorer did not end it";
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

// As a user who may start only a few threads (ulimit -u) or have little
// memory (ulimit -v): the explorer makes its pictures on the threads it can
// have, or the window's own, answers a key and ends with status 0 when
// closed; or it says why it cannot, in a line of its own, with a status
// that is not 0. (Root is under no limit on threads: the program runs as
// a user of its own.)
TEST(Explorer, UnderLimitsWorksOrSaysWhy)
{
#ifdef ORBITPLOT_SANITIZE
    GTEST_SKIP() << "the sanitizers need threads and address space of their own";
#endif
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can become another user to be limited";
    ASSERT_TRUE(shared && shared->session->ok()) << "no X session";
    const xsession& x = *shared->session;
    const QStringList asOwnUser = asUserOfItsOwn();
    for (const char* limit : {"-u 4", "-u 5", "-u 8", "-u 12", "-u 16", "-u 20", "-v 1000000"}) {
        QProcess program;
        program.setProcessEnvironment(x.environment());
        program.start(QStringLiteral("setpriv"),
                      asOwnUser + QStringList{QStringLiteral("ulimit %1; exec \"$0\" --explore --steps 300000").arg(limit),
                                             ORBITPLOT_BINARY});
        ASSERT_TRUE(program.waitForStarted());
        qulonglong window = 0;
        for (int tries = 0; tries < 300 && !window && !program.waitForFinished(1); ++tries)
            window = x.waitforwindow(QStringLiteral("orbitplot explorer"), 100);
        if (!window) {
            ASSERT_TRUE(program.state() == QProcess::NotRunning || program.waitForFinished(10000))
                << "no window, and no end, at ulimit " << limit;
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "at ulimit " << limit;
            EXPECT_NE(program.exitCode(), 0) << "at ulimit " << limit;
            const QList<QByteArray> lines = program.readAllStandardError().trimmed().split('\n');
            EXPECT_TRUE(lines.last().startsWith("orbitplot: ")) << "at ulimit " << limit << ", it ended saying only: "
                                                                << lines.last().toStdString();
            continue;
        }
        const QString id = QString::number(window);
        // The picture above the status line, once something is drawn.
        const auto picture = [&] {
            const QImage shot = grabwindow(window);
            const QImage above = shot.copy(0, 0, shot.width(), shot.height() * 3 / 4);
            for (int row = 0; row < above.height(); row += 2)
                for (int column = 0; column < above.width(); column += 2)
                    if ((above.pixel(column, row) & 0xffffff) != 0)
                        return above;
            return QImage();
        };
        QImage first;
        QElapsedTimer clock;
        for (clock.start(); (first.isNull() || first.width() < 1800) && clock.elapsed() < 30000 &&
                            program.state() == QProcess::Running;
             QThread::msleep(100))
            first = picture();
        ASSERT_FALSE(first.isNull()) << "no picture at ulimit " << limit << ": "
                                     << program.readAllStandardError().toStdString();
        x.xdotool({"windowactivate", "--sync", id, "key", "--clearmodifiers", "Right", "Right", "Right"});
        QImage turned = first;
        for (clock.restart(); (turned.isNull() || turned == first) && clock.elapsed() < 30000 && program.state() == QProcess::Running;
             QThread::msleep(100))
            turned = picture();
        EXPECT_FALSE(turned.isNull() || turned == first) << "the turn was not shown at ulimit " << limit;
        ASSERT_EQ(program.state(), QProcess::Running)
            << "ended at ulimit " << limit << ": " << program.readAllStandardError().toStdString();
        x.wmctrl({"-i", "-c", id});
        const bool ended = program.waitForFinished(15000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        ASSERT_TRUE(ended) << "closing the explorer did not end it at ulimit " << limit;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "at ulimit " << limit;
        EXPECT_EQ(program.exitCode(), 0) << "at ulimit " << limit << ": " << program.readAllStandardError().toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    environment env;
    env.session = std::make_unique<xsession>();
    shared = &env;

    QTemporaryDir dir;
    QProcess render;
    render.setProcessChannelMode(QProcess::ForwardedChannels);
    render.start(QStringLiteral(ORBITPLOT_BINARY), {QStringLiteral("--render"), dir.filePath("reference.png")});
    render.waitForFinished(120000);
    env.reference = QImage(dir.filePath("reference.png")).convertToFormat(QImage::Format_RGB32);

    qputenv("DISPLAY", env.session->displayname().toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status;
    {
        QGuiApplication app(argc, argv);
        status = RUN_ALL_TESTS();
        covering.reset();
    }
    return status;
}
