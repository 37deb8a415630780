#pragma once

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// A real X session for the tests: Xvfb with a small window manager, driven
// by xdotool, seen through screenshots.
class xsession {
public:
    // Starts Xvfb and openbox; DISPLAY is set for this process afterwards.
    xsession();
    ~xsession();

    bool ok() const { return !display.isEmpty(); }
    QString displayname() const { return display; }

    // Output of xdotool with `args`, or an empty string on failure.
    static QString xdotool(const QStringList& args);
    // Waits for a visible window named `name`; returns its id or 0.
    static qulonglong waitforwindow(const QString& name, int timeoutms);
    static void click(qulonglong window, int x, int y);
    // The contents of `window`, its client area.
    static QImage grab(qulonglong window);

private:
    QProcess server;
    QProcess windowmanager;
    QString display;
};
