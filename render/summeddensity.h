#pragma once

#include "request.h"

#include "picture/image.h"

#include <vector>

namespace render {

// A density picture of several views' walks counted into one map, their
// counts summed, then shaded once: a motion-blurred frame of its
// sub-frames. The axes and the marker are those of the first; every
// request has its scale, size and pan, and none fits nor colours by means.
// Throws orbit::RuntimeFault or orbitplot::OutOfMemory.
picture::Image renderSummedDensity(const std::vector<RenderRequest>& views, const RenderProgress& progress = {});

} // namespace render
