#pragma once

// The numbers job (--export, --analyse): the orbit's points written as
// data, its figures printed, or both.

#include "cli/commandline.h"
#include "standarddescriptors.h"

namespace app {

// Writes the orbit's points as data, or prints its figures, or both: the
// file first, the figures once it is in place. Needs no display and no
// toolkit but Qt's core.
int runNumbersJob(const cli::CommandLine& line, ClosedAtStart closed);

} // namespace app
