#include "printout.h"

#include "failure.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace app {

int print(const QString& text, ClosedAtStart closed)
{
    std::fputs(qUtf8Printable(text), stdout);
    if (closed.output)
        return fail(std::string("cannot write standard output: ") + std::strerror(EBADF), EXIT_FAILURE);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        return fail(std::string("cannot write standard output: ") + std::strerror(errno), EXIT_FAILURE);
    return EXIT_SUCCESS;
}

} // namespace app
