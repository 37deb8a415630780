#include "followlinks.h"

#include "failure.h"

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
void pushParts(std::vector<std::string>& left, const std::string& name)
{
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t slash = name.find('/', at);
        parts.push_back(name.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
        if (slash == std::string::npos)
            break;
        at = slash + 1;
    }
    for (auto part = parts.crbegin(); part != parts.crend(); ++part)
        if (!part->empty() && *part != ".")
            left.push_back(*part);
}

std::string joined(bool absolute, const std::vector<std::string>& walked)
{
    std::string name = absolute ? std::string("/") : std::string();
    for (const std::string& part : walked) {
        if (!name.empty() && !name.ends_with('/'))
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

std::string followLinks(const std::string& path)
{
    if (path.empty() || path.ends_with('/'))
        return path;
    bool absolute = path.starts_with('/');
    // The folders walked so far, none of them a link, so that ".." is the
    // one above the last.
    std::vector<std::string> walked;
    std::vector<std::string> left;
    pushParts(left, path);
    int links = 0;
    while (!left.empty()) {
        const std::string part = left.back();
        left.pop_back();
        if (part == "..") {
            if (!walked.empty() && walked.back() != "..")
                walked.pop_back();
            else if (!absolute)
                walked.push_back(part);
            continue;
        }
        const std::string folder = joined(absolute, walked);
        walked.push_back(part);
        const std::string name = joined(absolute, walked);
        struct stat link;
        if (::lstat(name.c_str(), &link) != 0)
            return errno == ENOENT && left.empty() ? name : path;
        if (!S_ISLNK(link.st_mode))
            continue;
        walked.pop_back();
        struct stat holder;
        if (::stat(folder.empty() ? "." : folder.c_str(), &holder) != 0)
            return path;
        if (plantedLink(link, holder))
            throw WriteError(path, "it is a link of another user's in a folder open to all, which is not followed");
        if (++links > mostLinks)
            throw WriteError(path, std::strerror(ELOOP));
        // Sized for the longest name: the kernel's own links tell no size.
        std::string target(PATH_MAX, '\0');
        const ssize_t size = ::readlink(name.c_str(), target.data(), target.size());
        // None to read, or too long to walk: the writing follows it as the
        // kernel finds it.
        if (size <= 0 || std::size_t(size) >= target.size())
            return path;
        target.resize(std::size_t(size));
        if (target.starts_with('/')) {
            absolute = true;
            walked.clear();
        }
        pushParts(left, target);
    }
    const std::string whole = joined(absolute, walked);
    return whole.empty() ? std::string(".") : whole;
}

} // namespace files
