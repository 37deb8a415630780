// Videos as files: every frame asked for is in each container; a video
// goes where pictures go, as they go there; and the video module is loaded
// only from where nobody but root and the user could have put it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr uid_t nobody = 65534;

struct outcome {
    int status = -1; // -1: it crashed or hung
    std::string err;
};

// `program` run with `arguments` as the very bytes given, in `folder`,
// without a display; with `withoutProc`, where /proc is not mounted.
// Ended, its whole group, if it hangs.
outcome launch(const QByteArray& program, const std::vector<QByteArray>& arguments, const QByteArray& folder,
               bool withoutProc = false)
{
    std::vector<char*> argv{const_cast<char*>(program.constData())};
    for (const QByteArray& argument : arguments)
        argv.push_back(const_cast<char*>(argument.constData()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("DISPLAY=") && !variable.starts_with("WAYLAND_DISPLAY=") &&
            !variable.starts_with("QT_QPA_PLATFORM=") && !variable.starts_with("XDG_RUNTIME_DIR="))
            envp.push_back(*entry);
    }
    envp.push_back(nullptr);
    int errors[2];
    if (::pipe2(errors, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(errors[1], STDERR_FILENO);
        if (withoutProc && (::unshare(CLONE_NEWNS) != 0 ||
                            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                            ::umount2("/proc", MNT_DETACH) != 0))
            ::_exit(125);
        if (::chdir(folder.constData()) == 0)
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(126);
    }
    ::close(errors[1]);
    outcome o;
    bool hung = false;
    for (char piece[4096];;) {
        pollfd ready{errors[0], POLLIN, 0};
        if (::poll(&ready, 1, 120000) == 0) {
            hung = true;
            break;
        }
        const ssize_t got = ::read(errors[0], piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        o.err.append(piece, std::size_t(got));
    }
    ::close(errors[0]);
    if (hung)
        ::kill(-child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!hung && WIFEXITED(status))
        o.status = WEXITSTATUS(status);
    return o;
}

const QByteArray orbitplot = QByteArrayLiteral(ORBITPLOT_BINARY);

// A small video of `frames` frames to `name`.
std::vector<QByteArray> videoOf(const QByteArray& name, int frames)
{
    return {"--render", name, "--frames", QByteArray::number(frames), "--steps", "1000", "--size", "64x48"};
}

// How many frames FFmpeg decodes from the video at `path`, each one it
// would show (-1: not a video).
int decodedFrames(const QByteArray& path)
{
    AVFormatContext* container = nullptr;
    if (avformat_open_input(&container, path.constData(), nullptr, nullptr) < 0)
        return -1;
    avformat_find_stream_info(container, nullptr);
    const AVCodec* codec = nullptr;
    const int index = av_find_best_stream(container, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index < 0) {
        avformat_close_input(&container);
        return -1;
    }
    AVCodecContext* decoder = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(decoder, container->streams[index]->codecpar);
    avcodec_open2(decoder, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    int frames = 0;
    const auto receive = [&] {
        while (avcodec_receive_frame(decoder, frame) == 0)
            ++frames;
    };
    while (av_read_frame(container, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(decoder, packet) >= 0)
            receive();
        av_packet_unref(packet);
    }
    avcodec_send_packet(decoder, nullptr);
    receive();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&container);
    return frames;
}

QByteArray in(const QTemporaryDir& dir, const QByteArray& name)
{
    return QFile::encodeName(dir.path()) + '/' + name;
}

// The names in `folder` as the bytes they are, hidden ones too.
std::vector<std::string> namesIn(const QByteArray& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    return names;
}

bool isRoot()
{
    return ::geteuid() == 0;
}

TEST(VideoFile, HoldsEveryFrameAskedFor)
{
    QTemporaryDir dir;
    for (const char* container : {"mp4", "webm", "mkv"})
        for (const int frames : {2, 4, 7, 100}) {
            const QByteArray name = "v" + QByteArray::number(frames) + '.' + container;
            const outcome made = launch(orbitplot, videoOf(name, frames), QFile::encodeName(dir.path()));
            ASSERT_EQ(made.status, 0) << name.constData() << ": " << made.err;
            EXPECT_EQ(decodedFrames(in(dir, name)), frames) << name.constData();
        }
}

// A FIFO or a device named as the video is written into and stays what it
// is; from a FIFO the video is whole, an MP4 too, in fragments.
TEST(VideoFile, IsWrittenIntoFifosAndDevices)
{
    QTemporaryDir dir;
    for (const char* container : {"mp4", "webm", "mkv"}) {
        const QByteArray name = QByteArray("fifo.") + container;
        const QByteArray fifo = in(dir, name);
        ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
        // Open at both ends, so that the reader sees its end only once the
        // program, too, has closed the FIFO.
        const int reading = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int holding = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(reading, 0);
        ASSERT_GE(holding, 0);
        ::fcntl(reading, F_SETFL, 0);
        QByteArray received;
        std::thread reader([&] {
            char piece[65536];
            for (ssize_t got; (got = ::read(reading, piece, sizeof piece)) != 0;)
                if (got > 0)
                    received.append(piece, got);
                else if (errno != EINTR)
                    break;
        });
        const outcome made = launch(orbitplot, videoOf(name, 7), QFile::encodeName(dir.path()));
        ::close(holding);
        reader.join();
        ::close(reading);
        EXPECT_EQ(made.status, 0) << name.constData() << ": " << made.err;
        struct stat after;
        ASSERT_EQ(::lstat(fifo.constData(), &after), 0);
        EXPECT_TRUE(S_ISFIFO(after.st_mode)) << name.constData() << " was replaced";
        ::unlink(fifo.constData());

        const QByteArray copy = in(dir, QByteArray("received.") + container);
        QFile kept(QFile::decodeName(copy));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write(received);
        kept.close();
        EXPECT_EQ(decodedFrames(copy), 7) << name.constData() << ", " << received.size() << " bytes";
        ::unlink(copy.constData());
    }

    const QByteArray device = in(dir, "null.mp4");
    ASSERT_EQ(::symlink("/dev/null", device.constData()), 0);
    const outcome made = launch(orbitplot, videoOf("null.mp4", 2), QFile::encodeName(dir.path()));
    EXPECT_EQ(made.status, 0) << made.err;
    struct stat after;
    ASSERT_EQ(::lstat(device.constData(), &after), 0);
    EXPECT_TRUE(S_ISLNK(after.st_mode)) << "the link to a device was replaced";
    EXPECT_EQ(namesIn(QFile::encodeName(dir.path())), std::vector<std::string>{"null.mp4"});
}

// A video over a file takes its owner, group and mode; and any name a
// picture takes is a video's too: one of 255 bytes, one not UTF-8.
TEST(VideoFile, KeepsWhatPicturesKeep)
{
    QTemporaryDir dir;
    const QByteArray old = in(dir, "old.mp4");
    QFile(QFile::decodeName(old)).open(QIODevice::WriteOnly);
    ASSERT_EQ(::chmod(old.constData(), 0640), 0);
    const uid_t owner = isRoot() ? nobody : ::getuid();
    const gid_t group = isRoot() ? gid_t(nobody) : ::getgid();
    ASSERT_EQ(::chown(old.constData(), owner, group), 0);
    outcome made = launch(orbitplot, videoOf("old.mp4", 2), QFile::encodeName(dir.path()));
    EXPECT_EQ(made.status, 0) << made.err;
    struct stat after;
    ASSERT_EQ(::stat(old.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, owner);
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(decodedFrames(old), 2);
    ::unlink(old.constData());

    const QByteArray longName = QByteArray(251, 'v') + ".mkv";
    for (const QByteArray& name : {longName, QByteArray("caf\xe9.webm")}) {
        made = launch(orbitplot, videoOf(name, 2), QFile::encodeName(dir.path()));
        EXPECT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(decodedFrames(in(dir, name)), 2) << name.size() << " bytes";
        EXPECT_EQ(namesIn(QFile::encodeName(dir.path())), std::vector<std::string>{name.toStdString()});
        ::unlink(in(dir, name).constData());
    }
}

// The program copied into a folder of its own, its module where it
// would be installed beside it.
class PlantedModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!isRoot())
            GTEST_SKIP() << "planting another user's module takes root";
        ASSERT_TRUE(QDir().mkpath(dir.filePath("bin")));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("bin/" ORBITPLOT_VIDEO_INSTALLED)));
        ASSERT_TRUE(QDir().mkpath(dir.filePath("work")));
        program = in(dir, "bin/orbitplot");
        ASSERT_TRUE(QFile::copy(QFile::decodeName(orbitplot), QFile::decodeName(program)));
        folder = in(dir, "bin/" ORBITPLOT_VIDEO_INSTALLED);
        module = folder + "/orbitplot-video.so";
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORBITPLOT_VIDEO_MODULE_FILE), QFile::decodeName(module)));
        ASSERT_EQ(::chmod(module.constData(), 0644), 0);
    }

    QTemporaryDir dir;
    QByteArray program;
    QByteArray folder;
    QByteArray module;
};

TEST_F(PlantedModule, LoadsOnlyOneNobodyElseCouldChange)
{
    struct plant {
        const char* what;
        const char* changed; // "module" or "folder"
        uid_t owner;
        mode_t mode;
    };
    const plant plants[] = {
        {"the installed module", "module", 0, 0644},
        {"another user's module", "module", nobody, 0644},
        {"a module its group may write", "module", 0, 0664},
        {"a module anyone may write", "module", 0, 0646},
        {"a module in a folder anyone may write", "folder", 0, 0777},
        {"a module in another user's folder", "folder", nobody, 0755},
        {"a module under a folder anyone may write", "top", 0, 0777},
        {"a module under another user's folder", "top", nobody, 0700},
    };
    const QByteArray top = QFile::encodeName(dir.path());
    for (const plant& p : plants) {
        const std::string_view what(p.changed);
        const QByteArray& changed = what == "module" ? module : what == "folder" ? folder : top;
        ASSERT_EQ(::chown(changed.constData(), p.owner, 0), 0);
        ASSERT_EQ(::chmod(changed.constData(), p.mode), 0);
        const outcome made = launch(program, videoOf("v.mp4", 2), in(dir, "work"));
        EXPECT_EQ(::chown(changed.constData(), 0, 0), 0);
        ::chmod(changed.constData(), what == "module" ? 0644 : what == "folder" ? 0755 : 0700);
        if (p.owner == 0 && p.mode == 0644) {
            EXPECT_EQ(made.status, 0) << p.what << ": " << made.err;
            EXPECT_EQ(decodedFrames(in(dir, "work/v.mp4")), 2) << p.what;
        } else {
            EXPECT_EQ(made.status, 1) << p.what;
            EXPECT_NE(made.err.find(module.toStdString()), std::string::npos) << p.what << ": " << made.err;
            EXPECT_EQ(made.err.find('\n'), made.err.size() - 1) << p.what << ": " << made.err;
            EXPECT_EQ(namesIn(in(dir, "work")), std::vector<std::string>()) << p.what;
        }
        ::unlink(in(dir, "work/v.mp4").constData());
    }
}

// Only the module where it is installed is loaded: not another beside the
// program (../video/, where the build tree has its own) nor one named in
// the environment, even where none is installed.
TEST_F(PlantedModule, NeverLoadedFromElsewhere)
{
    ASSERT_EQ(::unlink(module.constData()), 0);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("video")));
    const QByteArray planted = in(dir, "video/orbitplot-video.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORBITPLOT_VIDEO_MODULE_FILE), QFile::decodeName(planted)));
    ASSERT_EQ(::chown(planted.constData(), nobody, nobody), 0);
    for (const bool named : {false, true}) {
        if (named)
            ::setenv("ORBITPLOT_VIDEO_MODULE", planted.constData(), 1);
        const outcome made = launch(program, videoOf("v.mp4", 2), in(dir, "work"));
        ::unsetenv("ORBITPLOT_VIDEO_MODULE");
        EXPECT_EQ(made.status, 1) << named << ": " << made.err;
        EXPECT_NE(made.err.find(module.toStdString() + " is not loaded: it is not installed"), std::string::npos)
            << made.err;
        EXPECT_EQ(namesIn(in(dir, "work")), std::vector<std::string>()) << named;
    }
}

// Without /proc the program cannot tell where it is, and a module found
// relative to the current folder could be anyone's: no video then.
TEST_F(PlantedModule, NotLookedForWithoutProc)
{
#if defined(ORBITPLOT_SANITIZE)
    GTEST_SKIP() << "the sanitizers read /proc";
#endif
    // Modules beside the current folder, work/: one where the build's
    // would be, and the installed one, which is there already.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("video")));
    ASSERT_TRUE(QFile::copy(QFile::decodeName(module), dir.filePath("video/orbitplot-video.so")));
    const outcome made = launch(program, videoOf("v.mp4", 2), in(dir, "work"), true);
    if (made.status == 125)
        GTEST_SKIP() << "no mount namespace to take /proc away in";
    EXPECT_EQ(made.status, 1) << made.err;
    EXPECT_NE(made.err.find("/proc"), std::string::npos) << made.err;
    EXPECT_EQ(namesIn(in(dir, "work")), std::vector<std::string>());
}

} // namespace
