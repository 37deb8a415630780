// orbitplot in a real X session: started as a user starts it, clicked with
// real X input, judged by screenshots.
#include "xsession.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Borrowed from main(), which owns the session and keeps it until the tests are over.
xsession* session = nullptr;

constexpr QRgb red = qRgb(250, 0, 0);
constexpr QRgb green = qRgb(50, 210, 0);
constexpr QRgb white = qRgb(255, 255, 255);
constexpr QRgb black = qRgb(0, 0, 0);

// Button centres and the pixels of the picture, at 15 twips a pixel.
constexpr QPoint start{32, 20};
// Half of a width of 65 from the left edge at 64 gives 96, and half of 97 from 128 gives 176.
constexpr QPoint stop{96, 20};
constexpr QPoint clearscreen{176, 20};
constexpr QRect buttons{0, 0, 225, 41};
constexpr QPoint marker{13, 466};
// Where the orbit's points may lie: x within 1.3 units of the axis crossing,
// y between 0.71 units above and 0.87 below it.
constexpr QRect orbitbounds{QPoint(106, 121), QPoint(1494, 964)};

class Program : public testing::Test {
protected:
    QProcess program;
    qulonglong window = 0;

    void SetUp() override
    {
        // A fatal failure in SetUp skips the test's body, but TearDown still runs, which is why
        // that checks whether the program was started.
        ASSERT_TRUE(session && session->ok()) << "no X session";
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // main() sets this variable for the test process itself. The program gets the environment
        // without it, so it picks its platform as it would for a user, while DISPLAY is still
        // passed on.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(ORBITPLOT_BINARY), {});
        ASSERT_TRUE(program.waitForStarted());
        window = xsession::waitforwindow(QStringLiteral("Form1"), 10000);
        ASSERT_NE(window, 0u) << "no window named Form1";
        // The window can be visible before the window manager has enlarged it, and clicks and
        // screenshots rely on its final size.
        waitformaximised();
    }

    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    }

    void waitformaximised()
    {
        QElapsedTimer clock;
        clock.start();
        // Gives up after 5 seconds without failing; the test of the opening size reports a window
        // that stayed small.
        while (clock.elapsed() < 5000 && xsession::grab(window).width() < 1800)
            QThread::msleep(50);
    }

    // Waits until the end marker shows; returns the screenshot then.
    QImage waitforend()
    {
        QElapsedTimer clock;
        clock.start();
        QImage shot;
        while (clock.elapsed() < 30000) {
            shot = xsession::grab(window);
            // valid() comes first, because a failed or small screenshot has no pixel there to
            // read.
            if (shot.valid(marker) && shot.pixel(marker) == white)
                return shot;
            QThread::msleep(100);
        }
        // After 30 seconds the last screenshot is returned without the marker, so callers have to
        // check the marker themselves.
        return shot;
    }

    // Negative results cannot be mistaken for an exit code: -1 means still running after 10
    // seconds, -2 that the program crashed.
    int waitforexit()
    {
        if (!program.waitForFinished(10000))
            return -1;
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -2;
    }
};

TEST_F(Program, OpensMaximisedAndBlack)
{
    const QImage shot = xsession::grab(window);
    EXPECT_GE(shot.width(), 1800);
    EXPECT_GE(shot.height(), 1100);
    // Looks at every seventh pixel both ways, about one in 49, which keeps the scan short.
    for (int y = 0; y < shot.height(); y += 7)
        for (int x = 0; x < shot.width(); x += 7)
            if (!buttons.contains(x, y))
                ASSERT_EQ(shot.pixel(x, y), black) << x << "," << y;
}

TEST_F(Program, StartDrawsTheOrbitTheAxesAndTheEndMarker)
{
    xsession::click(window, start.x(), start.y());
    const QImage shot = waitforend();
    ASSERT_EQ(shot.pixel(marker), white) << "no end marker";

    long reds = 0;
    long greens = 0;
    // Starts at row 41, below the buttons.
    for (int y = buttons.bottom() + 1; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb p = shot.pixel(x, y);
            if (p == red) {
                ++reds;
                // A unit is 533.3 pixels, so the left bound is 800 - 1.3 x 533.3 = 106.7, rounded
                // down.
                ASSERT_TRUE(orbitbounds.contains(x, y)) << "red at " << x << "," << y;
            }
            greens += p == green;
        }
    EXPECT_GT(reds, 100'000);
    EXPECT_GT(greens, 800);
    EXPECT_EQ(shot.pixel(800, 1020), green);
    // The orbit may be drawn over the axis here, so either colour will do.
    EXPECT_EQ(shot.pixel(400, 500) == green || shot.pixel(400, 500) == red, true);
}

TEST_F(Program, ClearScreenLeavesOnlyTheButtons)
{
    xsession::click(window, start.x(), start.y());
    // Waits for the run to finish; otherwise it would go on drawing after the clear.
    ASSERT_EQ(waitforend().pixel(marker), white);
    xsession::click(window, clearscreen.x(), clearscreen.y());
    // Nothing signals that the window has been repainted, so the test allows it a moment.
    QThread::msleep(300);
    const QImage shot = xsession::grab(window);
    long lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lit += !buttons.contains(x, y) && shot.pixel(x, y) != black;
    EXPECT_EQ(lit, 0);
}

TEST_F(Program, StopEndsTheProgramWithStatusZero)
{
    xsession::click(window, stop.x(), stop.y());
    EXPECT_EQ(waitforexit(), 0);
}

TEST_F(Program, StopDuringARunEndsTheProgramWithStatusZero)
{
    xsession::click(window, start.x(), start.y());
    // Gives the run time to begin, so that Stop reaches the program while it is drawing.
    QThread::msleep(100);
    xsession::click(window, stop.x(), stop.y());
    EXPECT_EQ(waitforexit(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The session comes before the application because it sets DISPLAY, which the xcb platform
    // needs in order to connect.
    auto x = std::make_unique<xsession>();
    session = x.get();
    qputenv("QT_QPA_PLATFORM", "xcb");
    int status;
    {
        // The inner block destroys the application, and with it the X connection, while the server
        // that `x` owns is still running.
        QGuiApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
