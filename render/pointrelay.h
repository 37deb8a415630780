#pragma once

#include "parallel/blockrelay.h"

#include "orbit/view.h"

namespace render {

// The points of a picture's walk.
using pointrelay = parallel::BlockRelay<orbit::twipspoint>;

} // namespace render
