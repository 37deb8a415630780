#pragma once

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A real X session for the tests: an Xvfb server of its own with a small
// window manager, driven by xdotool.
class xsession {
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit xsession(const QString& screen = QStringLiteral("1920x1200x24"));
    ~xsession();

    bool ok() const { return !display.isEmpty(); }
    QString displayname() const { return display; }
    // This process's environment, pointed at the session's display.
    QProcessEnvironment environment() const;

    // Output of xdotool or wmctrl with `args`, or an empty string on failure.
    QString xdotool(const QStringList& args, int timeoutms = 60000) const
    {
        return run(QStringLiteral("xdotool"), args, timeoutms);
    }
    QString wmctrl(const QStringList& args) const { return run(QStringLiteral("wmctrl"), args); }
    // Waits for a visible window named `name`; returns its id or 0.
    qulonglong waitforwindow(const QString& name, int timeoutms) const;
    void click(qulonglong window, int x, int y) const;
    // Ends the X server, as when the display goes away under its clients.
    void killserver();
    // Stops the X server where it stands, or lets it go on: a display that
    // no longer answers.
    void freezeserver(bool frozen);

private:
    QString run(const QString& tool, const QStringList& args, int timeoutms = 60000) const;

    QProcess server;
    QProcess windowmanager;
    QString display;
};

// The client area of `window`, seen through this process's own connection
// to the display it was started on.
QImage grabwindow(qulonglong window);
