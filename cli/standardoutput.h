#pragma once

#include <string>

namespace cli {

// Whether `path`, the bytes of a file's name, is where standard output
// goes: one of its names (-, /dev/stdout, /proc/self/fd/1, /dev/fd/1), or
// the very file, pipe or terminal that descriptor 1 is open on. The null
// device is none: what is written there meets nothing.
bool isStandardOutput(const std::string& path);

} // namespace cli
