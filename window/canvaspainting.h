#pragma once

#include "canvas/canvasimage.h"

#include <QFont>

#include <memory>

namespace window {

// The canvas's text in `font`, the platform's, drawn by Qt's painter
// unsmoothed: drawing "end" twice in one place gives the same pixels as
// drawing it once, as with the single-pixel points.
std::shared_ptr<const canvas::TextPainter> fontText(QFont font);

// `from`'s picture at another scale, in a canvas of `size` with `from`'s
// colours and text: what is drawn is stretched to fit by Qt's painter, and
// the drawing position is kept.
canvas::CanvasImage rescaledCanvas(canvas::CanvasImage& from, picture::Size size, double scale);

} // namespace window
