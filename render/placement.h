#pragma once

#include "request.h"

#include "orbit/view.h"

#include "picture/geometry.h"

#include <algorithm>
#include <limits>

namespace render {

// The least and largest twips of a walk's points, each way: the bounds of
// the orbit as a picture would show it. Empty where no point is finite.
struct TwipsBounds {
    bool found = false;
    double left = 0, right = 0, top = 0, bottom = 0;
};

// The bounds of points as they come.
class BoundsFinder {
public:
    void add(orbit::TwipsPoint at)
    {
        m_left = std::min(m_left, at.x);
        m_right = std::max(m_right, at.x);
        m_top = std::min(m_top, at.y);
        m_bottom = std::max(m_bottom, at.y);
    }
    TwipsBounds bounds() const;

private:
    static constexpr float far = std::numeric_limits<float>::max();
    float m_left = far, m_right = -far, m_top = far, m_bottom = -far;
};

// Where twips fall on a picture, and at what scale.
struct Placement {
    picture::Point origin; // the pixel of twips (0, 0)
    double scale;
};

struct Plan;

// The window's frame at the request's scale, at the centre of a picture of
// `size`.
Placement centred(const RenderRequest& request, picture::Size size);
// The window's frame at the centre of the planned picture.
Placement centred(const Plan& plan);

// The scale and place at which the orbit's points, of `bounds`, fill a
// picture of `size` but for a margin of 2% each way, keeping their aspect.
Placement fittedTo(const TwipsBounds& bounds, const RenderRequest& request, picture::Size size);
// The same for the planned picture.
Placement fittedTo(const TwipsBounds& bounds, const Plan& plan);

} // namespace render
