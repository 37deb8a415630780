// The image module: loaded only for the formats of Qt's writers, and where
// it cannot be loaded, one line naming the format, status 2, no file.
#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using programrun::outcome;
using programrun::runLoading;

// Searches the loader's trace for the line that announces a library's initialiser. Only a library
// opened through a path under /proc/self/fd/ matches, so those the program loads by their ordinary
// paths do not count as the module.
bool loadsAModule(const outcome& run)
{
    return run.err.contains(QStringLiteral("calling init: /proc/self/fd/"));
}

// The error output holds the loader's trace as well as the program's own messages, so only lines
// that begin with the program's name are kept.
QStringList saidLines(const outcome& run)
{
    return run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .filter(QRegularExpression(QStringLiteral("^orbitplot: ")));
}

// The program copied into a folder of its own, which finds the image
// module where it would be installed beside it: without it, PNG and PPM
// are written as ever and the formats of Qt's writers refused; with it,
// written through it.
TEST(ImageModule, OnlyQtsFormatsNeedIt)
{
    QTemporaryDir dir;
    // The modules' path is relative to bin, so this one call makes bin too, without which the copy
    // below would fail. The modules' folder stays empty for the first half of the test.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin/" ORBITPLOT_MODULES_INSTALLED))));
    const QString program = dir.filePath(QStringLiteral("bin/orbitplot"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBITPLOT_BINARY), program));
    const QString module =
        QDir::cleanPath(dir.filePath(QStringLiteral("bin/" ORBITPLOT_MODULES_INSTALLED "/orbitplot-images.so")));
    // The refusal is compared as a whole, path included. The folder is therefore resolved through
    // symbolic links and the modules' relative path appended just as it is built in, unlike
    // `module` above, which is folded by cleanPath.
    const QString shown = QDir(dir.filePath(QStringLiteral("bin"))).canonicalPath() +
                          QStringLiteral("/" ORBITPLOT_MODULES_INSTALLED "/orbitplot-images.so");
    const QStringList small{QStringLiteral("--steps"), QStringLiteral("2000"), QStringLiteral("--size"),
                            QStringLiteral("64x48")};

    for (const char* own : {"x.png", "x.ppm"}) {
        const outcome made =
            runLoading(program, QStringList{QStringLiteral("--render"), QString::fromLatin1(own)} + small, dir.path());
        // The trace can be long, so a failure prints only its last 2000 characters.
        EXPECT_EQ(made.status, 0) << own << ": " << made.err.right(2000).toStdString();
        EXPECT_FALSE(loadsAModule(made)) << own;
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(own)))) << own;
    }
    struct refusal {
        QStringList arguments;
        const char* format;
    };
    // The last row asks for JPEG under a name ending in .png, so --format has to win over the
    // ending. If the ending won, the picture would be written with status 0.
    for (const refusal& r : {refusal{{QStringLiteral("--render"), QStringLiteral("y.bmp")}, "BMP"},
                             refusal{{QStringLiteral("--render"), QStringLiteral("y.pgm")}, "PGM"},
                             refusal{{QStringLiteral("--render"), QStringLiteral("y.png"), QStringLiteral("--format"),
                                      QStringLiteral("jpeg")},
                                     "JPEG"}}) {
        const outcome made = runLoading(program, r.arguments + small, dir.path());
        EXPECT_EQ(made.status, 2) << r.format;
        const QStringList lines = saidLines(made);
        // Stops the test here, because front() on an empty list below would be undefined.
        ASSERT_EQ(lines.size(), 1) << r.format << ": " << made.err.right(2000).toStdString();
        EXPECT_EQ(lines.front(), QStringLiteral("orbitplot: cannot write ") + QLatin1String(r.format) +
                                     QStringLiteral(" images: orbitplot's image module ") + shown +
                                     QStringLiteral(" is not loaded: it is not installed"));
        // The second argument in each row is the picture's name.
        EXPECT_FALSE(QFile::exists(dir.filePath(r.arguments[1]))) << r.format;
    }
    // With no module in place, the help may offer only the two formats the program writes itself.
    const outcome help = runLoading(program, {QStringLiteral("--help")}, dir.path());
    EXPECT_TRUE(QString::fromUtf8(help.out).contains(QStringLiteral("--format: png, ppm."))) << help.out.toStdString();

    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBITPLOT_IMAGE_MODULE_FILE), module));
    // QFile::copy carries over the permissions of the built file. Setting them here gives the
    // module the same mode whatever the build left: writable by its owner alone, and not
    // executable.
    ASSERT_EQ(::chmod(QFile::encodeName(module).constData(), 0644), 0);
    const outcome made =
        runLoading(program, QStringList{QStringLiteral("--render"), QStringLiteral("z.bmp")} + small, dir.path());
    EXPECT_EQ(made.status, 0) << made.err.right(2000).toStdString();
    EXPECT_TRUE(loadsAModule(made));
    QFile written(dir.filePath(QStringLiteral("z.bmp")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A BMP file begins with these two letters, so the picture is in the format asked for and not
    // merely a file of that name.
    EXPECT_EQ(written.read(2), QByteArray("BM"));
}

} // namespace
