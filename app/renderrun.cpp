#include "renderrun.h"

#include "cli/arguments.h"
#include "crashnote.h"
#include "endsignals.h"
#include "failure.h"

#include "files/failure.h"
#include "files/safewrite.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

void prepareRender()
{
    // Before any thread allocates: a render in strips fits in a few hundred
    // MiB, arenas and all.
    shareAllocatorUnderLimit();
}

std::optional<int> settleRender(cli::CommandLine& line, ClosedAtStart closed)
{
    if (const auto settled = settleFormat(line); !settled)
        return fail(settled.why(), usageFailure);
    if (line.path == "-" && closed.output)
        return fail(files::cannotWrite(line.path, std::strerror(EBADF)), EXIT_FAILURE);

    // A closed pipe, or a file grown past its limit, is a write error to
    // report, not a signal to die of.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    endSignals::catchAll();
    return std::nullopt;
}

int endWritten()
{
#if !defined(__SANITIZE_ADDRESS__)
    std::fflush(nullptr);
    std::_Exit(EXIT_SUCCESS);
#endif
    return EXIT_SUCCESS;
}

} // namespace app
