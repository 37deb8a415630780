#pragma once

#include "placement.h"
#include "request.h"

#include <QPoint>
#include <QPointF>

namespace render {

// How the explorer's view changes with the user's hand, each a request of
// a picture that --render makes as it stands: the scale and the pan say
// where the orbit lies, never --fit, so that nothing moves that the user
// did not move.

// The view angles turned by so many degrees.
RenderRequest turned(RenderRequest request, double theta, double phi, double rho);

// The scale and pan at which the orbit's points, of `bounds`, fill the
// picture as --fit fills it.
RenderRequest fittedTo(RenderRequest request, const TwipsBounds& bounds);

// Zoomed by `factor`, the point under pixel `at` staying where it is (to
// the nearest pixel); the scale kept from 1/1000 to 256.
RenderRequest zoomed(RenderRequest request, double factor, QPointF at);

// The orbit moved by `by` pixels.
RenderRequest panned(RenderRequest request, QPoint by);

} // namespace render
