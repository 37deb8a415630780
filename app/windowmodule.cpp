/*
 * Finds the window module, loads it, looks up its two symbols and enters it, stopping with a
 * message and a failure status at the first step that fails. The build is compared before the
 * entry is called, because the start data crosses as a pointer to a struct whose layout both sides
 * must share.
 */
#include "windowmodule.h"

#include "failure.h"
#include "windowentry.h"

#include "modules/moduleplace.h"
#include "modules/trustedmodule.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <dlfcn.h>

namespace app {

namespace {

constexpr std::string_view what = "window module";

int cannotOpen(const std::string& why)
{
    return fail("cannot open the window: " + why, EXIT_FAILURE);
}

} // namespace

int runWindowModule(int argc, char* argv[], const cli::CommandLine* explore, const orbit::MapParameters& map)
{
    const orbitplot::Checked<std::string, std::string> place =
        modules::modulePlace("orbitplot-window.so", ORBITPLOT_BUILD_WINDOW_DIR, what);
    if (!place)
        return cannotOpen(place.why());
    const orbitplot::Checked<std::string, void*> module = modules::openTrustedModule(*place, what);
    if (!module)
        return cannotOpen(module.why());
    // Loaded for the rest of the program: the toolkit's threads and its
    // exit handlers run its code to the end.
    const auto* build = static_cast<const char* const*>(::dlsym(*module, windowBuildName));
    const auto run = reinterpret_cast<RunWindow>(::dlsym(*module, runWindowName));
    // dlsym gives the address of the module's string pointer, so `build` is dereferenced once more
    // to reach the text.
    if (!build || !run)
        return cannotOpen("orbitplot's window module " + *place + " has no entry");
    if (windowBuild() != *build)
        return cannotOpen("orbitplot's window module " + *place + " is of another build (" + *build +
                          ") than the program (" + windowBuild() + ")");
    // Lives on this stack frame and points to the caller's map, which suffices because run returns
    // only when the window has ended.
    WindowStart start;
    start.argc = argc;
    start.argv = argv;
    start.explore = explore;
    start.map = &map;
    return run(&start);
}

} // namespace app
