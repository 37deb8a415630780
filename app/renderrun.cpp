#include "renderrun.h"

#include "cli/arguments.h"
#include "crashnote.h"
#include "endsignals.h"
#include "failure.h"
#include "qtmessages.h"

#include "files/failure.h"
#include "files/safewrite.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

void prepareRenderToolkit()
{
    // Before any thread allocates: a render in strips fits in a few hundred
    // MiB, arenas and all.
    shareAllocatorUnderLimit();
    // A render needs no display, whatever the platform the desktop asks for.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nor the session's runtime folder, whose every fault Qt would warn
    // of on a successful render's stderr, and which it would make where
    // missing: unset, Qt looks only at the fallback, and of that a render
    // hears nothing.
    qunsetenv("XDG_RUNTIME_DIR");
    installRenderMessages();
}

std::optional<int> settleRender(cli::CommandLine& line, ClosedAtStart closed)
{
    if (const auto settled = settleFormat(line); !settled)
        return fail(settled.why(), usageFailure);
    const QByteArray path = QByteArray::fromStdString(line.path);
    if (path == "-" && closed.output)
        return fail(files::cannotWrite(path.toStdString(), std::strerror(EBADF)), EXIT_FAILURE);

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
