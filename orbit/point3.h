#pragma once

namespace orbit {

// A state of the map, and the input and output of the view transforms.
struct point3 {
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const point3&, const point3&) = default;
};

} // namespace orbit
