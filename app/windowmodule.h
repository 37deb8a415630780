#pragma once

// The window job, in the window module: found, checked and loaded as the
// video module is, only when the window or the explorer is asked for.

#include "cli/commandline.h"
#include "orbit/mapparameters.h"

namespace app {

// Opens the window, plotting the orbit of `map`, or with `explore` the
// explorer that it asks for, and runs it until it ends; its status. A
// window module that cannot be loaded is said in one line, status 1.
int runWindowModule(int argc, char* argv[], const cli::CommandLine* explore = nullptr,
                    const orbit::MapParameters& map = {});

} // namespace app
