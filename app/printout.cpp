/*
 * Writes text to standard output and turns a failed write into a message and a failing exit
 * status.
 */
#include "printout.h"

#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace app {

int print(const std::string& text, ClosedAtStart closed)
{
    std::fputs(text.c_str(), stdout);
    if (closed.output)
        return fail(std::string("cannot write standard output: ") + std::strerror(EBADF), EXIT_FAILURE);
    // fputs may only fill the buffer, so a full disk can first show here.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(std::string("cannot write standard output: ") + std::strerror(errno), EXIT_FAILURE);
    return EXIT_SUCCESS;
}

} // namespace app
