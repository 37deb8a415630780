#pragma once

#include "render/request.h"

#include "picture/image.h"

namespace animate {

// A blurred frame is the coverage of its sub-frames: each pixel that any
// of them draws on (that is not the background's colour) takes the colour
// the first of them, in order, gives it; the others keep the background.
// `covered` takes in `sub`, a picture of one size and format.
void coverWith(picture::Image& covered, const picture::Image& sub, picture::Rgb background);
// The same for pictures of `request`, of its background.
void coverWith(picture::Image& covered, const picture::Image& sub, const render::RenderRequest& request);

} // namespace animate
