// orbitplot itself, started as a user starts it: its status and what it
// printed, in an environment without a display.
#pragma once

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace programrun {

struct outcome {
    int status = -1; // -1: it crashed or hung
    QByteArray out;
    QString err;
};

// This process's environment without a display, nor anything that would
// make Qt's own notes appear.
inline QProcessEnvironment plainenvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// `binary` started by `program`, set up as the caller wants it, and
// waited for; killed if it outlasts `milliseconds`.
inline outcome runOf(QProcess& program, const QString& binary, const QStringList& arguments,
                     int milliseconds = 180000)
{
    program.start(binary, arguments);
    outcome o;
    if (!program.waitForFinished(milliseconds) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished(5000);
        return o;
    }
    o.status = program.exitCode();
    o.out = program.readAllStandardOutput();
    o.err = QString::fromLocal8Bit(program.readAllStandardError());
    return o;
}

// orbitplot started by `program`, set up as the caller wants it, and waited
// for; killed if it outlasts `milliseconds`.
inline outcome runBy(QProcess& program, const QStringList& arguments, int milliseconds = 180000)
{
    return runOf(program, QStringLiteral(ORBITPLOT_BINARY), arguments, milliseconds);
}

// `binary` run with `arguments` in `folder`, the dynamic loader naming on
// stderr every library it loads, those opened later too.
inline outcome runLoading(const QString& binary, const QStringList& arguments, const QString& folder,
                          QProcessEnvironment env = plainenvironment())
{
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(folder);
    return runOf(program, binary, arguments);
}

inline outcome run(const QStringList& arguments, const QString& folder = {},
                   QProcessEnvironment env = plainenvironment())
{
    QProcess program;
    program.setProcessEnvironment(env);
    if (!folder.isEmpty())
        program.setWorkingDirectory(folder);
    return runBy(program, arguments);
}

// Everything in `folder`, hidden files too.
inline QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace programrun
