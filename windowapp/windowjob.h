#pragma once

// The window job: the window Form1, or the explorer, run on the program's
// own thread until it ends.

#include "cli/commandline.h"

#include "orbit/mapparameters.h"

namespace app {

// Opens the window, plotting the orbit of `map`, or with `explore` the
// explorer that it asks for, and runs its event loop until it ends. Memory running out anywhere in it
// (while Qt starts, the window is made, or its fatal error is shown) ends
// the program with a message.
int runWindowJob(int argc, char* argv[], const cli::CommandLine* explore = nullptr,
                 const orbit::MapParameters& map = {});

} // namespace app
