#pragma once

#include "errors/checked.h"

#include <string>
#include <string_view>

namespace modules {

// The module at `file`, loaded, or why it is refused, naming it as `what`
// ("video module") and the file. It is loaded only if nobody but root and
// the user could have put it there or changed it: the file and every
// folder above it owned by one of them and writable by no group or other
// users (a sticky folder of theirs excepted, as /tmp is, where others
// cannot replace what is not theirs). The file is checked as it is opened
// and loaded through that very descriptor, so that it cannot be swapped
// between the two.
orbitplot::Checked<std::string, void*> openTrustedModule(const std::string& file, std::string_view what);

} // namespace modules
