#pragma once

// The render job: one picture drawn and written, whole or, too large to
// hold whole, in strips.

#include "cli/commandline.h"
#include "standarddescriptors.h"

namespace app {

// Draws the picture the command line asks for and writes it. A caught
// signal calls it off at the next look, until the file is put in place.
int runRenderJob(cli::CommandLine line, ClosedAtStart closed);

} // namespace app
