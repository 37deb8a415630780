// The window on Wayland, under a real compositor: Weston's headless
// backend, which draws in memory and takes screenshots when started with
// --debug. The test program is the Wayland client: it opens Form1 itself
// and presses its buttons from inside, as the offscreen tests do.
#include "window/form1.h"

#include "render/renderorbit.h"
#include "orbitcomparison.h"
#include "testgeometry.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "renderedpicture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace geometry;

constexpr int screenwidth = 1920;
constexpr int screenheight = 1200;

// A Weston of the test's own, on a socket in a runtime folder of its own.
class compositor {
public:
    compositor()
    {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // No panel, so that a maximised window covers the whole output.
        QFile ini(runtime.filePath("weston.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return;
        ini.write("[shell]\npanel-position=none\n[core]\nidle-time=0\n");
        ini.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(QStringLiteral("weston"),
                     {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--use-pixman"),
                      QStringLiteral("--width=%1").arg(screenwidth), QStringLiteral("--height=%1").arg(screenheight),
                      QStringLiteral("--socket=orbitplot-test"), QStringLiteral("--debug"),
                      QStringLiteral("--config=") + ini.fileName(),
                      QStringLiteral("--log=") + runtime.filePath("weston.log")});
        if (!server.waitForStarted())
            return;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && !QFile::exists(runtime.filePath("orbitplot-test")))
            QThread::msleep(50);
        ready = QFile::exists(runtime.filePath("orbitplot-test"));
    }
    ~compositor()
    {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
    }

    bool ok() const { return ready; }
    QString runtimefolder() const { return runtime.path(); }

    // The output as the compositor shows it.
    QImage screenshot() const
    {
        QTemporaryDir folder;
        QProcess shooter;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("orbitplot-test"));
        shooter.setProcessEnvironment(env);
        shooter.setWorkingDirectory(folder.path());
        shooter.start(QStringLiteral("weston-screenshooter"), {});
        if (!shooter.waitForFinished(20000))
            return {};
        const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")});
        return shots.isEmpty() ? QImage() : QImage(folder.filePath(shots.first())).convertToFormat(QImage::Format_RGB32);
    }

private:
    QTemporaryDir runtime;
    QProcess server;
    bool ready = false;
};

compositor* weston = nullptr;

TEST(Wayland, TheWindowOpensMaximisedDrawsTheRendersOrbitAndClosesWithZero)
{
    ASSERT_TRUE(weston && weston->ok()) << "no compositor";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    window::Form1 form;
    form.showMaximized();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000 && form.size() != QSize(screenwidth, screenheight))
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(form.isMaximized());
    ASSERT_EQ(form.size(), QSize(screenwidth, screenheight)) << "never maximised";

    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // The last frame of the run reaches the compositor.
    for (clock.restart(); clock.elapsed() < 1000;)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const QImage shot = weston->screenshot();
    ASSERT_EQ(shot.size(), QSize(screenwidth, screenheight)) << "no screenshot";
    ASSERT_EQ(shot.pixel(marker), white) << "no end marker on screen";

    const QImage rendered = testpicture::qImage(render::renderOrbit({}));
    const orbitcomparison compared = compareorbits(shot, rendered, renderoffset, buttons.bottom() + 1);
    EXPECT_GT(compared.shownred, 100'000);
    EXPECT_EQ(compared.differences, 0) << compared.first;

    QTimer::singleShot(0, [&] { form.close(); });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("weston")).isEmpty()) {
        std::printf("no weston here: skipped\n");
        return 0;
    }
    auto server = std::make_unique<compositor>();
    weston = server.get();
    qputenv("XDG_RUNTIME_DIR", server->runtimefolder().toLocal8Bit());
    qputenv("WAYLAND_DISPLAY", "orbitplot-test");
    qputenv("QT_QPA_PLATFORM", "wayland");
    // Decorations drawn by the client would move the picture by a title
    // bar; a desktop draws its own, and the picture is what is compared.
    qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    int status;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
