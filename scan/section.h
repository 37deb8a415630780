#pragma once

#include "sweep.h"

#include "orbit/mapparameters.h"

#include <array>
#include <cstdint>
#include <vector>

namespace scan {

// A plane of the state space, x, y or z = `value`, and the crossings of
// the orbit through it that count: upwards (the coordinate rising through
// the value), downwards, or both.
struct SectionRequest {
    orbit::MapParameters map{};
    std::int64_t steps = 0;
    std::int64_t skip = 0;
    int axis = 0; // 0 x, 1 y, 2 z
    double value = 0;
    enum class Direction { Up, Down, Both } direction = Direction::Both;
    int width = 0;
    int height = 0;
};

// Where the orbit crosses the plane, in the plane's other two coordinates
// in their order (y and z for x, x and z for y, x and y for z): each
// interpolated linearly between the states on either side, a step of the
// counted steps ending on or past the plane. Throws orbit::RuntimeFault on
// a fault of the orbit.
std::vector<std::array<double, 2>> sectionCrossings(const SectionRequest& request, const ScanProgress& progress = {});

// The crossing between `before` and `after`, the states of one step, or
// false where the step does not cross in `direction`.
bool crossing(const orbit::Point3& before, const orbit::Point3& after, const SectionRequest& request,
              std::array<double, 2>& at);

// The crossings counted into the pixels of `width` x `height` at which
// they fill it, but for a 2% margin on the side that bounds them, the
// first coordinate across, the second upwards; rows from the top.
std::vector<std::uint32_t> sectionCounts(const std::vector<std::array<double, 2>>& crossings, int width,
                                         int height);

} // namespace scan
