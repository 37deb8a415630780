#pragma once

// The scan job (--orbit-diagram, --lyapunov-map, --assemble): an orbit for
// each value, on every core, coloured into a picture or written as data.

#include "cli/commandline.h"
#include "standarddescriptors.h"

namespace app {

// Walks the scan and writes its picture or its .npy, or joins the pieces
// of a split one. Needs no display.
int runScanJob(const cli::CommandLine& line, ClosedAtStart closed);

} // namespace app
