// The window module's entry: what the program calls to open the window
// Form1 or the explorer (app/windowentry.h).

#include "windowjob.h"

#include "app/windowentry.h"

namespace {

const std::string build = app::windowBuild();

} // namespace

extern "C" {

__attribute__((visibility("default"))) extern const char* const orbitplot_window_build;
const char* const orbitplot_window_build = build.c_str();

// An exception that would leave it ends the program, as it would have
// ended main.
__attribute__((visibility("default"))) int orbitplot_run_window(const app::WindowStart* start) noexcept
{
    return app::runWindowJob(start->argc, start->argv, start->explore, *start->map);
}

} // extern "C"
