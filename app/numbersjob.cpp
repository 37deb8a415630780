/*
 * Runs the orbit work that draws no picture: it writes the points out, works out figures as text,
 * or does both in that order. The closed-output check and the signal set-up come first, and the
 * work then runs inside one try block. The report is printed only after that block, so a failed
 * export or analysis prints no figures.
 */
#include "numbersjob.h"

#include "cli/arguments.h"
#include "endsignals.h"
#include "failure.h"
#include "printout.h"
#include "progressandsignals.h"
#include "progressline.h"

#include "analysis/analyseorbit.h"
#include "analysis/report.h"
#include "datafile/exportorbit.h"
#include "files/failure.h"
#include "files/safewrite.h"
#include "render/plan.h"
#include "render/renderorbit.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace app {

int runNumbersJob(const cli::CommandLine& line, ClosedAtStart closed)
{
    const std::string& path = line.exportPath;
    if (path == "-" && closed.output)
        return fail(files::cannotWrite(path, std::strerror(EBADF)), EXIT_FAILURE);
    // With both ignored, a write to a closed pipe or past the size limit fails with an error the
    // writer can report.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    endSignals::catchAll();
    const orbit::ViewFields view = render::Plan(line.picture).view;
    std::string report;
    try {
        if (!path.empty()) {
            files::checkWritable(path);
            // Its scope ends with the export, so the destructor closes this terminal line before
            // the analysis starts its own.
            ProgressLine progress(stderr);
            datafile::exportOrbit(
                {.steps = line.picture.steps,
                 .skip = line.skip,
                 .view = view,
                 .map = line.picture.map,
                 .colours = line.exportColours},
                line.exportFormat, path, progressAndSignals(progress), endSignals::throwIfCaught,
                warnWritten);
        }
        if (line.analyse) {
            ProgressLine progress(stderr);
            const analysis::OrbitAnalysis figures = analysis::analyseOrbit(
                {.steps = line.picture.steps, .skip = line.skip, .view = view, .map = line.picture.map},
                progressAndSignals(progress));
            report = line.json ? analysis::jsonReport(figures) : analysis::plainReport(figures);
        }
    } catch (...) {
        return failedWork(std::current_exception(), path.empty() ? "interrupted" : "interrupted; no file written",
                          "for the analysis");
    }
    // The report stays empty without --analyse, and an export alone then ends in success.
    return report.empty() ? EXIT_SUCCESS : print(report, closed);
}

} // namespace app
