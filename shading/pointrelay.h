#pragma once

#include "parallel/blockrelay.h"

#include "orbit/view.h"

namespace shading {

// The points of a picture's walk.
using PointRelay = parallel::BlockRelay<orbit::TwipsPoint>;

} // namespace shading
