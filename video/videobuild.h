#pragma once

#include <QString>

namespace video {

// Why this build of orbitplot writes no videos, in one line, or empty
// where it writes them.
QString unavailable();

} // namespace video
