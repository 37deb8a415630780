// What the program checks before any work, and what it writes when it
// takes a line: run as a user runs it, without a display.
#include "programrun.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>

namespace {

using programrun::outcome;
using programrun::plainenvironment;
using programrun::run;

// The names in `folder` as the bytes the file system holds.
std::set<std::string> names(const QString& folder)
{
    std::set<std::string> found;
    if (DIR* listing = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent* entry = ::readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                found.insert(entry->d_name);
        ::closedir(listing);
    }
    return found;
}

// A .cur is a cursor: type 2 in its header, and its hotspot at 0,0 where
// an icon keeps its planes and bits a pixel.
TEST(Cursor, IsWrittenAsACursor)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.cur"));
    const outcome o = run({"--render", path, "--size", "199x199", "--steps", "1000"});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 22);
    EXPECT_EQ(bytes.left(6), QByteArray("\0\0\2\0\1\0", 6)) << "reserved, type, count";
    EXPECT_EQ(std::uint8_t(bytes[6]), 199);
    EXPECT_EQ(std::uint8_t(bytes[7]), 199);
    EXPECT_EQ(bytes.mid(10, 4), QByteArray(4, '\0')) << "the hotspot";
    EXPECT_EQ(QImage(path, "cur").size(), QSize(199, 199));
}

} // namespace
