#pragma once

#include "request.h"
#include "strips.h"

#include "picture/image.h"

#include <cstddef>

namespace render {

// Pictures whose pixels are made from a finer picture's, or whose counts
// are smoothed: a request with a supersample above 1 or a smoothing radius.
//
// Supersampled N times, each pixel is the N x N block of the picture of the
// same orbit at N times the scale, N times the size and N times the pan,
// drawn plain: a plain picture's pixel is blended from what lies under it
// (the background, or an axis) towards the orbit's colour by the share of
// its block that the orbit covers; a density picture's count is the sum of
// its block's counts. The fine picture is never held: each point's fine
// pixel is found and taken into the pixel of its block as the walk goes.
// The axes, the end marker and "end" are the picture's own, at its own
// size and scale, and a fitted picture's points are placed as the fine
// picture fits them.
//
// Smoothed, a density picture's counts (after the supersample's sums) are
// spread as shading/smoothing.h says, and shaded from 1/256ths of a visit.
inline bool drawnFinely(const RenderRequest& request)
{
    return request.supersample > 1 || (request.density && request.smooth > 0);
}

// The request of the fine picture: N times the scale, the size and the
// pan, plain.
RenderRequest finerRequest(const RenderRequest& request);

// The bytes a pixel of such a picture takes beside its canvas and counts.
std::size_t finerBytesPerPixel(const RenderRequest& request);

// The picture of a request drawn finely, whole, and the same in `strips`
// strips handed to take() top to bottom, byte for byte the whole. A density
// picture in strips is counted once for the shades of the whole, each
// strip's counts with `smooth` rows either side. Each strip is a walk of
// the orbit (two for a density picture).
picture::Image renderFinely(const RenderRequest& request, const RenderProgress& progress = {}, int threads = 0);
void renderFinelyInStrips(const RenderRequest& request, int strips, const StripTaker& take,
                          const RenderProgress& progress = {}, const StripBudget& budget = {});

} // namespace render
