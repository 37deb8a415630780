#include "files/failure.h"
#include "files/safewrite.h"
#include "imagefile/imagefile.h"
#include "qimagepicture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

void writefile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readfile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QImage smallpicture()
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(3, 2, qRgb(250, 0, 0));
    return picture;
}

// A stand-in for write(2) that answers as a slow pipe and a busy process
// may: in turn interrupted before anything is written, then taking at
// most three bytes, into `received`.
std::vector<char> received;
int calls = 0;

ssize_t awkwardwrite(int, const void* data, std::size_t size)
{
    if (++calls % 2 == 1) {
        errno = EINTR;
        return -1;
    }
    const std::size_t taken = std::min<std::size_t>(size, 3);
    const char* bytes = static_cast<const char*>(data);
    received.insert(received.end(), bytes, bytes + taken);
    return ssize_t(taken);
}

ssize_t fullwrite(int, const void*, std::size_t)
{
    errno = ENOSPC;
    return -1;
}

TEST(WriteAll, GoesOnAfterInterruptionsAndShortWritesUntilAllIsWritten)
{
    const QByteArray bytes("the whole picture, byte for byte");
    received.clear();
    calls = 0;
    EXPECT_EQ(files::writeAll(-1, bytes.toStdString(), awkwardwrite), 0);
    EXPECT_EQ(QByteArray(received.data(), qsizetype(received.size())), bytes);
    EXPECT_GT(calls, 2 * (bytes.size() / 3));
}

TEST(WriteAll, NamesTheErrorThatStopsIt)
{
    EXPECT_EQ(files::writeAll(-1, "x", fullwrite), ENOSPC);
}

TEST(WriteImage, AnUnwritablePathFailsAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    writefile(dir.filePath("plain"), "kept");
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QStringList before = entries(dir.path());

    for (const char* unwritable : {"no/such/folder/orbit.png", "plain/orbit.png", "folder"}) {
        try {
            imagefile::writeImage(testpicture::pictureOf(smallpicture()),
                                  QFile::encodeName(dir.filePath(unwritable)).toStdString(), "png");
            ADD_FAILURE() << unwritable << " was written";
        } catch (const files::WriteError& failure) {
            EXPECT_TRUE(QString::fromUtf8(failure.what()).startsWith("cannot write " + dir.filePath(unwritable) + ": "))
                << failure.what();
        }
    }
    EXPECT_EQ(entries(dir.path()), before);
    EXPECT_TRUE(QDir(dir.filePath("folder")).isEmpty());
    EXPECT_EQ(readfile(dir.filePath("plain")), "kept");
}

// Called off at the last moment, after the new copy is complete and
// before it is put in place: the old file stays, and nothing else.
TEST(WriteImage, CalledOffBeforeTheCommitLeavesTheOldFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orbit.png");
    writefile(path, "kept");
    struct calledoff {};
    bool asked = false;
    EXPECT_THROW(imagefile::writeImage(testpicture::pictureOf(smallpicture()), QFile::encodeName(path).toStdString(), "png",
                                       [&] {
                                           asked = true;
                                           EXPECT_EQ(readfile(path), "kept");
                                           throw calledoff{};
                                       }),
                 calledoff);
    EXPECT_TRUE(asked);
    EXPECT_EQ(entries(dir.path()), QStringList{"orbit.png"});
    EXPECT_EQ(readfile(path), "kept");

    imagefile::writeImage(testpicture::pictureOf(smallpicture()), QFile::encodeName(path).toStdString(), "png", [] {});
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), smallpicture());
    EXPECT_EQ(entries(dir.path()), QStringList{"orbit.png"});
}

// A long file handed to the disk as it is written, far enough for the
// writer to wait on the bytes it handed first: every byte in its place.
TEST(StreamedFile, WrittenBackAsItGoesKeepsEveryByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("long.bin");
    constexpr int blocks = 160;
    const auto block = [](int n) { return std::string(std::size_t(1) << 20, char('a' + n % 26)); };
    {
        files::StreamedFile file(QFile::encodeName(path).toStdString(), files::StreamedFile::InPlace::Refused);
        for (int n = 0; n < blocks; ++n) {
            file.write(block(n));
            if (n % 16 == 15)
                file.startWriteback();
        }
        file.commit();
    }
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_EQ(written.size(), qint64(blocks) << 20);
    for (int n = 0; n < blocks; ++n)
        ASSERT_EQ(written.read(qint64(1) << 20).toStdString(), block(n)) << "block " << n;
    EXPECT_EQ(entries(dir.path()), QStringList{"long.bin"});
}

// A pipe has no pages of a file to write back: it is written into as ever.
TEST(StreamedFile, WrittenBackIntoAPipeIsWrittenAsEver)
{
    QTemporaryDir dir;
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    constexpr qint64 bytes = qint64(40) << 20;
    // Opened for reading before the writer comes, so that the writer's
    // open does not wait, and a read ends once no writer is left.
    const int in = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(in, 0);
    ::fcntl(in, F_SETFL, 0);
    qint64 taken = 0;
    std::thread reader([&] {
        std::vector<char> buffer(std::size_t(1) << 20);
        for (ssize_t got; (got = ::read(in, buffer.data(), buffer.size())) != 0;)
            if (got > 0)
                taken += got;
            else if (errno != EINTR)
                break;
    });
    try {
        files::StreamedFile file(pipe.toStdString(), files::StreamedFile::InPlace::Refused);
        const std::string megabyte(std::size_t(1) << 20, 'p');
        for (qint64 n = 0; n < (bytes >> 20); ++n) {
            file.write(megabyte);
            if (n % 8 == 7)
                file.startWriteback();
        }
        file.commit();
    } catch (const files::WriteError& error) {
        ADD_FAILURE() << error.what();
    }
    reader.join();
    ::close(in);
    EXPECT_EQ(taken, bytes);
}

} // namespace
