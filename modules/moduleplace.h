#pragma once

#include "errors/checked.h"

#include <string>
#include <string_view>

namespace modules {

// The module file `name` this program may load, called `what` in messages
// ("video module"): in `buildFolder`, for the program of the build tree,
// or where the modules are installed, relative to the program. Found
// through the program's own path; where that cannot be had (no /proc), why
// not, never a guess.
orbitplot::Checked<std::string, std::string> modulePlace(std::string_view name, std::string_view buildFolder,
                                                         std::string_view what);

} // namespace modules
