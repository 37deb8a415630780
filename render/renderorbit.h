#pragma once

#include "request.h"

#include "picture/image.h"

namespace render {

// Draws the picture that `request` asks for: both axes whole, the orbit,
// the marker and "end" (or the orbit alone, plain). With fit, the orbit is
// walked twice: once for its bounds, once to draw it. Throws orbit::RuntimeFault on a fault of the run,
// orbitplot::OutOfMemory for a picture that cannot be had.
picture::Image renderOrbit(const RenderRequest& request, const RenderProgress& progress = {});

} // namespace render
