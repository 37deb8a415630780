/*
 * Tells by name first, then by device and inode, whether a path leads to standard output's open
 * file.
 */
#include "standardoutput.h"

#include <sys/stat.h>
#include <unistd.h>

namespace cli {

bool isStandardOutput(const std::string& path)
{
    for (const char* name : {"-", "/dev/stdout", "/proc/self/fd/1", "/dev/fd/1"})
        if (path == name)
            return true;
    struct stat named, output;
    if (::stat(path.c_str(), &named) != 0 || ::fstat(STDOUT_FILENO, &output) != 0)
        return false;
    if (named.st_dev != output.st_dev || named.st_ino != output.st_ino)
        return false;
    // Null devices are matched by device number, so another node for the same device counts too.
    struct stat null;
    return !(S_ISCHR(named.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
             null.st_rdev == named.st_rdev);
}

} // namespace cli
