#include "followlinks.h"

#include "failure.h"

#include <QList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// As many links as the kernel follows in one name.
constexpr int mostLinks = 40;

// The parts of `name` from the last to the first, as a stack to walk.
void pushParts(std::vector<QByteArray>& left, const QByteArray& name)
{
    const QList<QByteArray> parts = name.split('/');
    for (auto part = parts.crbegin(); part != parts.crend(); ++part)
        if (!part->isEmpty() && *part != ".")
            left.push_back(*part);
}

QByteArray joined(bool absolute, const std::vector<QByteArray>& walked)
{
    QByteArray name = absolute ? QByteArray("/") : QByteArray();
    for (const QByteArray& part : walked) {
        if (!name.isEmpty() && !name.endsWith('/'))
            name += '/';
        name += part;
    }
    return name;
}

// A link there anyone could have planted, of another user's.
bool plantedLink(const struct stat& link, const struct stat& folder)
{
    const bool openToAll = (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return openToAll && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

} // namespace

QByteArray followLinks(const QByteArray& path)
{
    if (path.isEmpty() || path.endsWith('/'))
        return path;
    bool absolute = path.startsWith('/');
    // The folders walked so far, none of them a link, so that ".." is the
    // one above the last.
    std::vector<QByteArray> walked;
    std::vector<QByteArray> left;
    pushParts(left, path);
    int links = 0;
    while (!left.empty()) {
        const QByteArray part = left.back();
        left.pop_back();
        if (part == "..") {
            if (!walked.empty() && walked.back() != "..")
                walked.pop_back();
            else if (!absolute)
                walked.push_back(part);
            continue;
        }
        const QByteArray folder = joined(absolute, walked);
        walked.push_back(part);
        const QByteArray name = joined(absolute, walked);
        struct stat link;
        if (::lstat(name.constData(), &link) != 0)
            return errno == ENOENT && left.empty() ? name : path;
        if (!S_ISLNK(link.st_mode))
            continue;
        walked.pop_back();
        struct stat holder;
        if (::stat(folder.isEmpty() ? "." : folder.constData(), &holder) != 0)
            return path;
        if (plantedLink(link, holder))
            throw WriteError(path, QStringLiteral("it is a link of another user's in a folder open to all, "
                                               "which is not followed"));
        if (++links > mostLinks)
            throw WriteError(path, QString::fromLocal8Bit(std::strerror(ELOOP)));
        // Sized for the longest name: the kernel's own links tell no size.
        QByteArray target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(name.constData(), target.data(), std::size_t(target.size()));
        // None to read, or too long to walk: the writing follows it as the
        // kernel finds it.
        if (size <= 0 || size >= target.size())
            return path;
        target.truncate(qsizetype(size));
        if (target.startsWith('/')) {
            absolute = true;
            walked.clear();
        }
        pushParts(left, target);
    }
    const QByteArray whole = joined(absolute, walked);
    return whole.isEmpty() ? QByteArray(".") : whole;
}

} // namespace files
