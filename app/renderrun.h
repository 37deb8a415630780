#pragma once

// What a render without a window does around its work, a single picture
// or an animation alike: the allocator prepared, the format and the output
// settled before any work, and the end once all is written.

#include "cli/commandline.h"
#include "standarddescriptors.h"

#include <optional>

namespace app {

// Before any thread allocates: the allocator shared under a memory limit.
void prepareRender();

// Settles the format of `line` and whether its output can be had, and
// from then catches the signals that end it. The status to end with where the render cannot go on (said on
// stderr), or none.
std::optional<int> settleRender(cli::CommandLine& line, ClosedAtStart closed);

// Ends a render that has written all it had to: its files are in place
// and its streams flushed. What is left (giving back the picture's memory,
// unloading its libraries) the kernel does faster
// when the process ends. Under a leak checker the program ends in order,
// so that it looks.
int endWritten();

} // namespace app
