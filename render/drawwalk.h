#pragma once

#include "placement.h"
#include "request.h"

#include "orbit/mapparameters.h"
#include "orbit/view.h"

#include <cstdint>

namespace canvas {
class CanvasImage;
}

namespace shading {
class DensityMap;
class MeanMap;
}

namespace render {

// The points of the orbit of `map`'s first `steps` steps from `view`, but
// for the first `skip`, drawn on `picture` in the orbit's colour, as a render draws
// them. progress() is told as renderOrbit says, and what it throws comes
// out here.
void drawWalk(canvas::CanvasImage& picture, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
              const orbit::MapParameters& map, const RenderProgress& progress = {});

// The same points, counted into `visits` instead.
void countWalk(shading::DensityMap& visits, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
               const orbit::MapParameters& map, const RenderProgress& progress = {});

// The same points into `means`, each with its depth (colour-by depth) or
// its step (colour-by time).
void meanWalk(shading::MeanMap& means, bool byDepth, std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
              const orbit::MapParameters& map, const RenderProgress& progress = {});

// The bounds of the same points.
TwipsBounds boundsWalk(std::int64_t steps, std::int64_t skip, const orbit::ViewFields& view,
                       const orbit::MapParameters& map, const RenderProgress& progress = {});

} // namespace render
