#include "renderjob.h"

#include "crashnote.h"
#include "endsignals.h"
#include "failure.h"
#include "progressandsignals.h"
#include "progressline.h"
#include "renderrun.h"

#include "renderfile/writepicture.h"

#include <exception>
#include <optional>

namespace app {

namespace {

// Draws the picture into `path`, in strips where it is too large to hold
// whole (or the command line asks for strips), else whole.
void writePicture(const cli::CommandLine& line, const std::string& path)
{
    ProgressLine progress(stderr);
    renderfile::writePicture(line.picture, line.strips, line.format, path,
                             {.progress = progressAndSignals(progress),
                              .beforeCommit = endSignals::throwIfCaught,
                              .warn = warnWritten,
                              .memoryLeft = memoryLeft()});
}

} // namespace

int runRenderJob(cli::CommandLine line, ClosedAtStart closed)
{
    prepareRender();
    if (const std::optional<int> refused = settleRender(line, closed))
        return *refused;
    try {
        writePicture(line, line.path);
    } catch (...) {
        return failedWork(std::current_exception(), "interrupted; no file written", "for the picture");
    }
    return endWritten();
}

} // namespace app
