#pragma once

#include "picture/geometry.h"
#include "picture/image.h"
#include "picture/rgb.h"

namespace canvas {

// A line one pixel wide from `from` to `to`, both ends drawn, in `colour`,
// into a picture of 32 bits a pixel; what falls outside it is left out.
// Its pixels are those Qt's painter gives it with a pen of one pixel,
// unsmoothed, ends and all.
void drawLine(picture::Image& image, picture::Point from, picture::Point to, picture::Rgb colour);

} // namespace canvas
