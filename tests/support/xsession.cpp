/*
 * Starts a private Xvfb display with openbox on it, then finds, clicks and photographs windows
 * there. The constructor must read the display number from the server before it starts anything
 * else, because environment() hands that number to the window manager and to each tool run. An
 * empty `display` marks a session that did not start. The destructor ends the window manager
 * before the server, whose client it is.
 */
#include "xsession.h"

#include <signal.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <unistd.h>

xsession::xsession(const QString& screen)
{
    // Xvfb picks a free display and writes its number to the pipe we pass.
    int fds[2];
    if (pipe(fds) != 0)
        return;
    server.setProgram(QStringLiteral("Xvfb"));
    server.setArguments({QStringLiteral("-displayfd"), QString::number(fds[1]), QStringLiteral("-screen"),
                         QStringLiteral("0"), screen, QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")});
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start();
    ::close(fds[1]);
    QByteArray number;
    char c;
    // Blocks until Xvfb has written its number and a line break. If Xvfb cannot start or exits
    // first, the read meets the end of the file, since the parent's own write end is closed by
    // now, and `number` stays empty.
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number.append(c);
    ::close(fds[0]);
    if (number.isEmpty())
        return;
    display = QStringLiteral(":") + QString::fromLatin1(number);

    windowmanager.setProgram(QStringLiteral("openbox"));
    windowmanager.setArguments({QStringLiteral("--sm-disable")});
    windowmanager.setProcessEnvironment(environment());
    windowmanager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    windowmanager.start();
    windowmanager.waitForStarted();
    QThread::msleep(500);
}

xsession::~xsession()
{
    for (QProcess* p : {&windowmanager, &server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(3000))
            p->kill();
        p->waitForFinished(1000);
    }
}

QProcessEnvironment xsession::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // A platform or Wayland display taken over from the test run would lead Qt programs away from
    // this X server.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

QString xsession::run(const QString& tool, const QStringList& args, int timeoutms) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start(tool, args);
    // A tool that cannot start, runs too long, crashes or exits with another status than 0 gives
    // the same empty string as one that printed nothing.
    if (!p.waitForFinished(timeoutms) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

qulonglong xsession::waitforwindow(const QString& name, int timeoutms) const
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutms) {
        const QString found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                       QStringLiteral("^%1$").arg(name)});
        // xdotool prints one id a line when several windows match, and the first is taken.
        if (!found.isEmpty())
            return found.split(QLatin1Char('\n')).first().toULongLong();
        QThread::msleep(100);
    }
    return 0;
}

void xsession::click(qulonglong window, int x, int y) const
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window), QString::number(x),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
}

void xsession::killserver()
{
    server.kill();
    server.waitForFinished(5000);
}

void xsession::freezeserver(bool frozen)
{
    ::kill(pid_t(server.processId()), frozen ? SIGSTOP : SIGCONT);
}

QImage grabwindow(qulonglong window)
{
    return QGuiApplication::primaryScreen()->grabWindow(WId(window)).toImage().convertToFormat(QImage::Format_RGB32);
}
