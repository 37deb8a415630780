#pragma once

// A fontconfig setup with no fonts at all, as on a system without any.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Writes it into `dir` and returns its file, for FONTCONFIG_FILE; empty if
// it cannot be written.
inline QString writenofontsconfig(const QTemporaryDir& dir)
{
    QFile config(dir.filePath("fonts.conf"));
    if (!config.open(QIODevice::WriteOnly))
        return {};
    config.write("<?xml version=\"1.0\"?>\n<fontconfig><cachedir>" + dir.filePath("cache").toUtf8() +
                 "</cachedir></fontconfig>\n");
    return config.fileName();
}
