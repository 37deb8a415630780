// Who a rewritten file belongs to, what it keeps, and what a writer leaves
// in a folder: through the safe writer itself and through the program.
#include "programrun.h"

#include "files/safewrite.h"
#include "files/stalecopies.h"
#include "window/explorerwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

constexpr uid_t nobody = 65534;

QByteArray name(const QTemporaryDir& dir, const char* file)
{
    return QFile::encodeName(dir.filePath(QString::fromUtf8(file)));
}

void makeFile(const QByteArray& path, const QByteArray& bytes, mode_t mode, uid_t owner = 0, gid_t group = 0)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ::close(fd);
    if (owner != ::geteuid() || group != ::getegid()) {
        ASSERT_EQ(::chown(path.constData(), owner, group), 0);
    }
    ASSERT_EQ(::chmod(path.constData(), mode), 0);
}

QByteArray contents(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

struct stat statOf(const QByteArray& path)
{
    struct stat info {};
    EXPECT_EQ(::lstat(path.constData(), &info), 0) << path.constData();
    return info;
}

// Everything in `folder`, in one line to compare and print.
std::string listing(const QString& folder)
{
    QStringList names = programrun::entries(folder);
    names.sort();
    return names.join(' ').toStdString();
}

std::string listing(QStringList names)
{
    names.sort();
    return names.join(' ').toStdString();
}

// The option that writes `file`: a picture, or the orbit's points as data.
QString outputOption(const char* file)
{
    return QString::fromUtf8(file).endsWith(".png") ? QStringLiteral("--render") : QStringLiteral("--export");
}

// orbitplot run as `user` (its group the same number) in `folder`; the
// process group is killed if it hangs.
programrun::outcome runAs(uid_t user, const QStringList& arguments, const QString& folder)
{
    if (user == ::geteuid())
        return programrun::run(arguments, folder);
    std::vector<QByteArray> words{QByteArray(ORBITPLOT_BINARY)};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // Made before the fork: the child of a process with threads may only
    // call what is safe in a signal handler.
    const QStringList variables = programrun::plainenvironment().toStringList();
    std::vector<QByteArray> settings;
    for (const QString& variable : variables)
        settings.push_back(QFile::encodeName(variable));
    std::vector<char*> envp;
    for (QByteArray& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);
    const QByteArray where = QFile::encodeName(folder);
    int error[2];
    if (::pipe2(error, O_CLOEXEC) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        ::dup2(error[1], STDERR_FILENO);
        if (::chdir(where.constData()) != 0 || ::setgroups(0, nullptr) != 0 || ::setgid(user) != 0
            || ::setuid(user) != 0)
            ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(error[1]);
    programrun::outcome o;
    QByteArray said;
    bool hung = false;
    for (char buffer[4096];;) {
        pollfd ready{error[0], POLLIN, 0};
        if (::poll(&ready, 1, 120000) == 0) {
            hung = true;
            ::kill(-child, SIGKILL);
            break;
        }
        const ssize_t got = ::read(error[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        said.append(buffer, got);
    }
    ::close(error[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!hung && WIFEXITED(status))
        o.status = WEXITSTATUS(status);
    o.err = QString::fromLocal8Bit(said);
    return o;
}

// A folder open to all for writing, as /tmp is.
void openToAll(const QTemporaryDir& dir, uid_t owner = 0)
{
    ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), owner, owner), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
}

// Another user's link in /tmp may point anywhere: at a set-user-ID program
// of root's, or at their own file that anyone may write. Followed as root,
// the new file would be root's 4755 or theirs. It is not followed, unless
// it is ours or the folder owner's, as the kernel's protected_symlinks has
// it; then it leads to the file that is replaced, and stays a link.
TEST(PlantedLinks, AreFollowedOnlyWhenOursOrTheFolderOwners)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a link to another owner takes root";
    struct linkcase {
        const char* output;
        uid_t target; // its mode: 4755 for root's, 666 for another's
        uid_t link;
        uid_t folder;
        bool followed;
    };
    for (const linkcase c : {linkcase{"x.png", 0, nobody, 0, false}, linkcase{"x.csv", 0, nobody, 0, false},
                             linkcase{"x.png", nobody, nobody, 0, false}, linkcase{"x.csv", nobody, nobody, 0, false},
                             linkcase{"x.png", 0, 0, 0, true}, linkcase{"x.csv", nobody, nobody, nobody, true}}) {
        SCOPED_TRACE(std::string(c.output) + " to a file of " + std::to_string(c.target) + ", a link of "
                     + std::to_string(c.link) + " in a folder of " + std::to_string(c.folder));
        QTemporaryDir dir;
        openToAll(dir, c.folder);
        const mode_t mode = c.target == 0 ? 04755 : 0666;
        const QByteArray target = name(dir, "target");
        const QByteArray link = name(dir, c.output);
        makeFile(target, "kept", mode, c.target, c.target);
        ASSERT_EQ(::symlink("target", link.constData()), 0);
        ASSERT_EQ(::lchown(link.constData(), c.link, c.link), 0);
        const std::string entries = listing(dir.path());

        const programrun::outcome o = runAs(0, {outputOption(c.output),
                                                QString::fromUtf8(c.output), "--steps", "2000", "--skip", "0"},
                                            dir.path());
        EXPECT_EQ(listing(dir.path()), entries);
        EXPECT_TRUE(S_ISLNK(statOf(link).st_mode));
        const struct stat after = statOf(target);
        if (c.followed) {
            EXPECT_EQ(o.status, 0) << o.err.toStdString();
            EXPECT_NE(contents(target).toStdString(), "kept");
            EXPECT_EQ(after.st_mode & 07777, mode & 0777);
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(o.err.contains(QStringLiteral("cannot write %1: ").arg(QLatin1String(c.output))))
                << o.err.toStdString();
            EXPECT_TRUE(contents(target) == "kept");
            EXPECT_EQ(after.st_mode & 07777, mode);
        }
        EXPECT_EQ(after.st_uid, c.target);
    }
}

// The new copy takes the owner, group and mode of the file it replaces,
// but never a set-user-ID, set-group-ID or sticky bit.
TEST(Rewrite, TakesOwnerGroupAndModeButNoSpecialBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a file to another owner takes root";
    struct modecase {
        mode_t before;
        uid_t owner;
        gid_t group;
        mode_t after;
    };
    for (const modecase c : {modecase{0640, nobody, 50, 0640}, modecase{06755, 0, 0, 0755},
                             modecase{04711, nobody, nobody, 0711}, modecase{01664, 0, 50, 0664}}) {
        SCOPED_TRACE(std::to_string(c.before));
        QTemporaryDir dir;
        const QByteArray path = name(dir, "kept.png");
        makeFile(path, "old", c.before, c.owner, c.group);
        files::writeBytes("new", path.toStdString(), {});
        const struct stat info = statOf(path);
        EXPECT_EQ(info.st_mode & 07777, c.after);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(contents(path).toStdString(), "new");
    }
}

QByteArray attribute(const QByteArray& path, const char* key)
{
    QByteArray value(4096, '\0');
    const ssize_t size = ::getxattr(path.constData(), key, value.data(), std::size_t(value.size()));
    return size < 0 ? QByteArray("(none)") : value.left(size);
}

// An access ACL as the kernel keeps it: owner rw, nobody rw, group r,
// mask rw, others nothing.
QByteArray namedUserAcl()
{
    QByteArray acl;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int k = 0; k < bytes; ++k)
            acl.append(char((value >> (8 * k)) & 0xff));
    };
    put(2, 4);
    for (const auto [tag, perm, id] : {std::array<std::uint32_t, 3>{0x01, 6, 0xffffffff}, {0x02, 6, nobody},
                                       {0x04, 4, 0xffffffff}, {0x10, 6, 0xffffffff}, {0x20, 0, 0xffffffff}}) {
        put(tag, 2);
        put(perm, 2);
        put(id, 4);
    }
    return acl;
}

// A folder for files with ACLs and user attributes: the temporary folder,
// or where that holds none (a tmpfs without them), the build's own.
std::unique_ptr<QTemporaryDir> attributesFolder()
{
    auto dir = std::make_unique<QTemporaryDir>();
    const QByteArray probe = name(*dir, "probe");
    makeFile(probe, "", 0600);
    if (::setxattr(probe.constData(), "user.probe", "1", 1, 0) != 0)
        dir = std::make_unique<QTemporaryDir>(QString::fromUtf8(ORBITPLOT_SCRATCH "/attributes-XXXXXX"));
    ::unlink(probe.constData());
    return dir;
}

// As cp --preserve=all keeps them: the ACL with its named user and its
// mask (so the group gains nothing), and the user's own attributes.
TEST(Rewrite, KeepsTheAclAndExtendedAttributes)
{
    for (const char* output : {"kept.png", "kept.csv"}) {
        SCOPED_TRACE(output);
        const std::unique_ptr<QTemporaryDir> dir = attributesFolder();
        const QByteArray path = name(*dir, output);
        makeFile(path, "old", 0640);
        const QByteArray acl = namedUserAcl();
        if (::setxattr(path.constData(), "system.posix_acl_access", acl.constData(), std::size_t(acl.size()), 0) != 0
            || ::setxattr(path.constData(), "user.note", "mine", 4, 0) != 0)
            GTEST_SKIP() << "no ACLs or user attributes here: " << std::strerror(errno);
        const mode_t mode = statOf(path).st_mode & 07777;
        ASSERT_EQ(mode, 0660) << "the group's bits are the mask";

        const programrun::outcome o =
            programrun::run({outputOption(output), QString::fromUtf8(output), "--steps", "2000", "--skip", "0"},
                            dir->path());
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_NE(contents(path).toStdString(), "old");
        EXPECT_EQ(attribute(path, "system.posix_acl_access").toHex().toStdString(), acl.toHex().toStdString());
        EXPECT_EQ(attribute(path, "user.note").toStdString(), "mine");
        EXPECT_EQ(statOf(path).st_mode & 07777, mode);
    }
}

// A file without an ACL gets none from its folder's default ACL, which
// the new copy is made under: a named user there would gain access.
TEST(Rewrite, TakesNoAclTheFileHadNot)
{
    const std::unique_ptr<QTemporaryDir> dir = attributesFolder();
    const QByteArray path = name(*dir, "kept.png");
    makeFile(path, "old", 0640);
    const QByteArray folder = QFile::encodeName(dir->path());
    const QByteArray acl = namedUserAcl();
    if (::setxattr(folder.constData(), "system.posix_acl_default", acl.constData(), std::size_t(acl.size()), 0) != 0)
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);

    files::writeBytes("new", path.toStdString(), {});
    EXPECT_EQ(contents(path).toStdString(), "new");
    EXPECT_EQ(attribute(path, "system.posix_acl_access").toStdString(), "(none)");
    EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
}

// A new file is made as any program makes one: under its folder's
// default ACL, which takes the place of the umask, or else the umask.
TEST(NewFiles, TakeTheFoldersDefaultAclOrTheUmask)
{
    for (const bool defaultAcl : {true, false}) {
        SCOPED_TRACE(defaultAcl ? "a default ACL" : "the umask");
        const std::unique_ptr<QTemporaryDir> dir = attributesFolder();
        const QByteArray folder = QFile::encodeName(dir->path());
        const QByteArray acl = namedUserAcl();
        if (defaultAcl
            && ::setxattr(folder.constData(), "system.posix_acl_default", acl.constData(), std::size_t(acl.size()), 0)
                   != 0)
            GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
        const mode_t mask = ::umask(022);
        const QByteArray made = name(*dir, "made");
        const int fd = ::open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        ::close(fd);
        const QByteArray path = name(*dir, "new.png");
        files::writeBytes("new", path.toStdString(), {});
        ::umask(mask);

        EXPECT_EQ(contents(path).toStdString(), "new");
        EXPECT_EQ(statOf(path).st_mode & 07777, statOf(made).st_mode & 07777);
        EXPECT_EQ(attribute(path, "system.posix_acl_access").toHex().toStdString(),
                  attribute(made, "system.posix_acl_access").toHex().toStdString());
    }
}

// A file we may not write is not replaced, as cp does not replace it
// without -f; root replaces it, as root's cp does, and it stays read-only.
// Another user's file that we may write, in a sticky folder where it
// cannot be replaced, is written in place.
TEST(ReadOnlyFiles, AreKeptUnlessRootWrites)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "running as another user takes root";
    struct readonlycase {
        const char* output;
        uid_t writer;
        uid_t owner;
        mode_t mode;
        bool written;
    };
    for (const readonlycase c : {readonlycase{"r.png", nobody, nobody, 0444, false},
                                 readonlycase{"r.csv", nobody, nobody, 0444, false},
                                 readonlycase{"r.png", nobody, 0, 0644, false}, readonlycase{"r.png", 0, nobody, 0444, true},
                                 readonlycase{"r.png", nobody, 0, 0666, true}}) {
        SCOPED_TRACE(std::string(c.output) + " of " + std::to_string(c.owner) + ", " + std::to_string(c.mode)
                     + ", written by " + std::to_string(c.writer));
        QTemporaryDir dir;
        openToAll(dir);
        const QByteArray path = name(dir, c.output);
        makeFile(path, "old", c.mode, c.owner, c.owner);
        const ino_t inode = statOf(path).st_ino;
        const programrun::outcome o =
            runAs(c.writer,
                  {outputOption(c.output), QString::fromUtf8(c.output), "--steps",
                   "2000", "--skip", "0"},
                  dir.path());
        EXPECT_EQ(listing(dir.path()), c.output);
        const struct stat info = statOf(path);
        EXPECT_EQ(info.st_mode & 07777, c.mode);
        EXPECT_EQ(info.st_uid, c.owner);
        if (c.written) {
            EXPECT_EQ(o.status, 0) << o.err.toStdString();
            EXPECT_NE(contents(path).toStdString(), "old");
            if (c.writer != 0) {
                EXPECT_EQ(info.st_ino, inode) << "written in place";
            }
        } else {
            EXPECT_EQ(o.status, 1);
            EXPECT_TRUE(o.err.contains(QStringLiteral("cannot write %1: Permission denied (the file is read-only)")
                                           .arg(QLatin1String(c.output))))
                << o.err.toStdString();
            EXPECT_TRUE(contents(path) == "old");
        }
    }
}

// A writer killed before its end leaves its new copy; the next one in the
// folder removes it, but not one a live writer holds, nor anything that is
// not a file of ours under a copy's name.
TEST(StaleCopies, AreRemovedByTheNextWriterUnlessHeld)
{
    QTemporaryDir dir;
    const QByteArray stale = name(dir, ".orbitplot-Ab3xYz");
    const QByteArray held = name(dir, ".orbitplot-H0ld99");
    makeFile(stale, "left by a killed writer", 0644, ::geteuid(), ::getegid());
    makeFile(held, "being written", 0644, ::geteuid(), ::getegid());
    makeFile(name(dir, ".orbitplot-longer1"), "not a copy's name", 0644, ::geteuid(), ::getegid());
    makeFile(name(dir, "mine"), "a file a link points at", 0644, ::geteuid(), ::getegid());
    ASSERT_EQ(::symlink("mine", name(dir, ".orbitplot-Link00").constData()), 0);
    ASSERT_EQ(::mkdir(name(dir, ".orbitplot-Fold00").constData(), 0755), 0);
    QStringList kept = programrun::entries(dir.path());
    if (::geteuid() == 0) {
        makeFile(name(dir, ".orbitplot-Th3irs"), "another user's", 0644, nobody, nobody);
        kept = programrun::entries(dir.path());
    }
    kept.removeOne(".orbitplot-Ab3xYz");
    const int holder = ::open(held.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    // A copy of the writer's own, still being written, is held too.
    const QByteArray path = name(dir, "x.csv");
    files::StreamedFile writing(path.toStdString(), files::StreamedFile::InPlace::Refused);
    writing.write(std::string_view("half"));
    EXPECT_EQ(programrun::entries(dir.path()).size(), kept.size() + 2);
    files::checkWritable(name(dir, "another.png").toStdString());
    writing.write(std::string_view(" and the rest"));
    writing.commit();
    EXPECT_EQ(contents(path).toStdString(), "half and the rest");
    kept << "x.csv";
    EXPECT_EQ(listing(dir.path()), listing(kept));

    // The program sweeps before it writes, and leaves only its file.
    makeFile(stale, "left again", 0644, ::geteuid(), ::getegid());
    const programrun::outcome o = programrun::run({"--render", "x.png", "--steps", "1000"}, dir.path());
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    kept << "x.png";
    EXPECT_EQ(listing(dir.path()), listing(kept));
    EXPECT_EQ(contents(held).toStdString(), "being written");
    ::close(holder);
}

// The new copy of a writer killed outright (SIGKILL, the kernel's
// out-of-memory killer) as it writes a large file: the next one that
// writes in the folder removes it.
TEST(StaleCopies, OfAKilledWriterAreGoneAfterTheNextWrite)
{
    for (const QStringList& killed :
         {QStringList{"--export", "x.csv", "--steps", "100000000000"},
          QStringList{"--render", "x.png", "--strips", "2", "--steps", "100000000000"}}) {
        SCOPED_TRACE(killed.join(' ').toStdString());
        QTemporaryDir dir;
        QProcess writer;
        writer.setProcessEnvironment(programrun::plainenvironment());
        writer.setWorkingDirectory(dir.path());
        writer.start(QStringLiteral(ORBITPLOT_BINARY), killed);
        ASSERT_TRUE(writer.waitForStarted());
        // Until its copy is there (it would take hours to finish), and no
        // longer than a hang guard.
        for (int looks = 0; looks < 6000 && programrun::entries(dir.path()).isEmpty()
                            && writer.state() == QProcess::Running;
             ++looks)
            writer.waitForFinished(20);
        ::kill(pid_t(writer.processId()), SIGKILL);
        writer.waitForFinished();
        const QStringList left = programrun::entries(dir.path());
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(left.front().startsWith(QLatin1String(files::copyPrefix))) << left.front().toStdString();

        const programrun::outcome o = programrun::run({"--render", "y.png", "--steps", "1000"}, dir.path());
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(listing(dir.path()), "y.png");
    }
}

// The explorer's saving clears the folder as a render does.
TEST(StaleCopies, AreRemovedByTheExplorersSave)
{
    QTemporaryDir dir;
    makeFile(name(dir, ".orbitplot-Ab3xYz"), "left by a killed writer", 0644, ::geteuid(), ::getegid());
    window::ExplorerWindow explorer({.steps = 20'000}, true);
    explorer.resize(320, 240);
    explorer.show();
    // Until its first frame is drawn, with a hang guard.
    QElapsedTimer guard;
    guard.start();
    while (explorer.framesShown() == 0 && guard.elapsed() < 30'000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    ASSERT_GT(explorer.framesShown(), 0);
    EXPECT_EQ(explorer.saveTo(dir.filePath(QStringLiteral("saved.png"))), QString());
    EXPECT_EQ(listing(dir.path()), "saved.png");
}

} // namespace
