#include "pathoptions.h"

#include "numbertext.h"
#include "optiontable.h"

#include "render/projection.h"
#include "render/supersample.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// The text of the file at `path`, at most one byte past the largest path,
// or why it cannot be had.
std::string readText(const std::string& path, std::string& text)
{
    // Not waiting for a pipe's writer, where one without reads as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        const std::string why = std::strerror(errno);
        if (fd >= 0)
            ::close(fd);
        return "cannot read the path " + path + ": " + why;
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return "cannot read the path " + path + ": it is a folder";
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[65536];
    while (text.size() <= animate::CameraPath::largestFile) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const std::string why = std::strerror(errno);
            ::close(fd);
            return "cannot read the path " + path + ": " + why;
        }
        if (got == 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return {};
}

} // namespace

std::string pathAsked(const GivenWords& words, animate::AnimationRequest& animation)
{
    namespace named = optionNames;
    if (!words.isSet(named::path))
        return {};
    for (const std::string_view other : {named::turn, named::grow, named::fit})
        if (words.isSet(other))
            return "--path does not go with --" + std::string(other) +
                   "; the path gives each frame's view and place";
    const std::string file = words.value(named::path);
    if (file.empty())
        return "--path needs a file name";
    if (file.starts_with('-'))
        return "--path needs a file name, not the option " + file + " (a file whose name begins with - is named ./" +
               file + ")";
    std::string text;
    if (std::string why = readText(file, text); !why.empty())
        return why;
    auto path = std::make_shared<animate::CameraPath>();
    if (std::string why = animate::readPath(text, "the path " + file, animation.start, animation.frames, *path);
        !why.empty())
        return why;
    animation.path = std::move(path);
    return {};
}

std::string blurAsked(const GivenWords& words, animate::AnimationRequest& animation)
{
    namespace named = optionNames;
    if (!words.isSet(named::motionBlur))
        return {};
    const std::string text = words.value(named::motionBlur);
    const std::optional<std::int64_t> blur = wholeNumber(text);
    if (!blur || *blur < 1 || *blur > 64)
        return "--motion-blur takes a whole number of sub-frames from 1 to 64, not '" + text + "'";
    if (render::byMeans(animation.start))
        return "--motion-blur sums the sub-frames' visits, and does not go with --colour-by";
    // Counts are summed on one picture's pixels: its place stays put.
    if (animation.start.density && animation.path)
        for (const animate::KeyFrame& key : animation.path->keys)
            if (key.zoom != animation.path->keys.front().zoom || key.panX != animation.path->keys.front().panX ||
                key.panY != animation.path->keys.front().panY)
                return "--motion-blur with --density sums counts on one scale and place; the path's zoom and pan "
                       "change";
    // The summed counts are of the picture's own pixels, not a finer one's.
    if (animation.start.density && render::drawnFinely(animation.start))
        return "--motion-blur with --density sums the sub-frames' visits on the picture's own pixels, and does not "
               "go with --supersample or --smooth";
    if (animation.grow)
        return "--motion-blur does not go with --grow";
    animation.blur = int(*blur);
    return {};
}

} // namespace cli
