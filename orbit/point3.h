#pragma once

namespace orbit {

// A state of the map, and the input and output of the view transforms.
struct Point3 {
    double x = 0;
    double y = 0;
    double z = 0;

    friend bool operator==(const Point3&, const Point3&) = default;
};

} // namespace orbit
