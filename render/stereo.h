#pragma once

#include "placement.h"
#include "request.h"
#include "stereolayout.h"

#include "picture/image.h"

#include <functional>
#include <optional>
#include <string_view>

namespace render {

enum class Eye { Left, Right };

// The names --stereo takes, and the layout of each.
std::string_view stereoName(StereoLayout layout);
std::optional<StereoLayout> stereoNamed(std::string_view name);

// Whether `request` asks for two views in one picture.
inline bool isStereo(const RenderRequest& request)
{
    return request.stereo.layout != StereoLayout::None;
}

// One eye's picture of a stereo request: a picture of one view, theta
// turned by half the eye angle, left eye less and right eye more.
RenderRequest eyeOf(const RenderRequest& request, Eye eye);

// The two eyes' pictures made into one: an anaglyph takes red from the
// left eye's and green and blue (and alpha) from the right's; side by
// side, left eye left, and cross, right eye left, the picture twice as
// wide. Both pictures of one size and one format.
picture::Image stereoPicture(const picture::Image& left, const picture::Image& right, StereoLayout layout);

// The bounds holding both.
TwipsBounds unionOf(const TwipsBounds& a, const TwipsBounds& b);

// Both eyes fitted together: one scale and place for the two views, from
// the union of their bounds. `request` fits; what comes back does not.
RenderRequest fittedStereo(const RenderRequest& request, const TwipsBounds& left, const TwipsBounds& right);

// The stereo picture of `request`: each eye's picture made by renderOrbit,
// the two at once, and put together by stereoPicture; where it fits, both
// eyes at the scale and place of fittedStereo. Progress is told as
// renderOrbit tells it, from one thread; what it throws calls off both.
picture::Image renderStereo(const RenderRequest& request, const RenderProgress& progress = {});

} // namespace render
