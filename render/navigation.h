#pragma once

#include "placement.h"
#include "request.h"

#include "picture/geometry.h"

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

// A place on the picture to a fraction of a pixel: x across, y down.
class PlaceF {
public:
    constexpr PlaceF(double x, double y) : m_x(x), m_y(y) {}
    constexpr double x() const { return m_x; }
    constexpr double y() const { return m_y; }

private:
    double m_x;
    double m_y;
};

// Zoomed by `factor`, the point under pixel `at` staying where it is (to
// the nearest pixel); the scale kept from 1/1000 to 256.
RenderRequest zoomed(RenderRequest request, double factor, PlaceF at);

// The orbit moved by `by` pixels.
RenderRequest panned(RenderRequest request, picture::Point by);

} // namespace render
