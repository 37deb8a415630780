#pragma once

#include <string>

namespace video {

// Why this build of orbitplot writes no videos, in one line, or empty
// where it writes them.
std::string unavailable();

} // namespace video
