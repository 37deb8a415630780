#pragma once

// What the program hands its window module (orbitplot-window.so, which
// alone links Qt's widgets) to open the window Form1 or the explorer. The
// two are built together from the same code: the module refuses to be
// run by a program of another build, whose types it could misread. No
// exception crosses between them.

#include "cli/commandline.h"
#include "orbit/mapparameters.h"

#include <string>

namespace app {

struct WindowStart {
    int argc = 0;
    char** argv = nullptr;
    // The explorer that the command line asks for, or null for Form1.
    const cli::CommandLine* explore = nullptr;
    // The map Form1 plots.
    const orbit::MapParameters* map = nullptr;
};

// The module's entry: the window run until it ends, and the status the
// program ends with.
using RunWindow = int (*)(const WindowStart* start);
inline constexpr char runWindowName[] = "orbitplot_run_window";

// The build the module was made by, as a C string under this name; the
// program runs only a module of its own build.
inline constexpr char windowBuildName[] = "orbitplot_window_build";
inline std::string windowBuild()
{
    return std::string(ORBITPLOT_VERSION) + " " + std::to_string(sizeof(WindowStart)) + " " +
           std::to_string(sizeof(cli::CommandLine)) + " " + std::to_string(sizeof(orbit::MapParameters));
}

} // namespace app
