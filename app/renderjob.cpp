#include "renderjob.h"

#include "cli/arguments.h"
#include "crashnote.h"
#include "endsignals.h"
#include "failure.h"
#include "progressandsignals.h"
#include "progressline.h"
#include "renderrun.h"
#include "toolkitarguments.h"

#include "renderfile/writepicture.h"

#include <QGuiApplication>

#include <exception>
#include <optional>

namespace app {

namespace {

// Draws the picture into `path`, in strips where it is too large to hold
// whole (or the command line asks for strips), else whole.
void writePicture(const cli::CommandLine& line, const QByteArray& path)
{
    ProgressLine progress(stderr);
    renderfile::writePicture(line.picture, line.strips, line.format, path,
                             {.progress = progressAndSignals(progress),
                              .beforeCommit = endSignals::throwIfCaught,
                              .warn = warnWritten,
                              .memoryLeft = memoryLeft()});
}

} // namespace

int runRenderJob(int argc, char* argv[], cli::CommandLine line, ClosedAtStart closed)
{
    prepareRenderToolkit();
    ToolkitArguments toolkit(argc, argv);
    QGuiApplication application(toolkit.count(), toolkit.values());
    if (const std::optional<int> refused = settleRender(line, closed))
        return *refused;
    try {
        writePicture(line, QByteArray::fromStdString(line.path));
    } catch (...) {
        return failedWork(std::current_exception(), "interrupted; no file written", "for the picture");
    }
    return endWritten();
}

} // namespace app
