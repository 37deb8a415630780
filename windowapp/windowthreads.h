#pragma once

// The threads the window needs, had before the toolkit starts: the
// toolkit's own, the pool's for large drawing operations, and the
// explorer's for its pictures.

#include <optional>

namespace app {

// Makes sure of the threads the window, or with `explore` the explorer,
// needs, and keeps the drawing pool's. How many threads the explorer's
// pictures take (0 for the window), or none where the window cannot have
// what it needs, said on stderr.
std::optional<int> reserveWindowThreads(bool explore);

} // namespace app
