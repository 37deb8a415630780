#pragma once

// The animation job: numbered frames, frames on standard output, or a
// video.

#include "cli/commandline.h"
#include "standarddescriptors.h"

namespace app {

// Draws the animation the command line asks for and writes it. A caught
// signal stops it at the next frame; the frames written are whole.
int runAnimationJob(cli::CommandLine line, ClosedAtStart closed);

} // namespace app
