/*
 * Walks one orbit on the calling thread, collects the points where it passes through a plane, and
 * bins such points into a picture. sectionCrossings() keeps the state before each step and gives
 * the pair to crossing(), which decides whether the step counts and interpolates the point.
 * sectionCounts() works on the finished list, since its scale depends on the extent of all the
 * points.
 */
#include "section.h"

#include "orbit/faultwatch.h"
#include "orbit/mapstep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scan {

namespace {

double along(const orbit::Point3& state, int axis)
{
    return axis == 0 ? state.x : axis == 1 ? state.y : state.z;
}

} // namespace

bool crossing(const orbit::Point3& before, const orbit::Point3& after, const SectionRequest& request,
              std::array<double, 2>& at)
{
    const double a = along(before, request.axis);
    const double b = along(after, request.axis);
    const double v = request.value;
    // The start must lie strictly off the plane and the end may lie on it, so an orbit that lands
    // exactly on the plane is counted on arrival and not again on leaving.
    const bool up = a < v && b >= v;
    const bool down = a > v && b <= v;
    using Direction = SectionRequest::Direction;
    if (!((up && request.direction != Direction::Down) || (down && request.direction != Direction::Up)))
        return false;
    // One of the strict tests above held, so b differs from a and t lies above 0 and up to 1: from
    // 1 to 3 through 2.5, t is 0.75.
    const double t = (v - a) / (b - a);
    // The two remaining axes in rising order: 1 and 2 for axis 0, 0 and 2 for axis 1, 0 and 1 for
    // axis 2.
    const int first = request.axis == 0 ? 1 : 0;
    const int second = request.axis == 2 ? 1 : 2;
    at[0] = along(before, first) + t * (along(after, first) - along(before, first));
    at[1] = along(before, second) + t * (along(after, second) - along(before, second));
    return true;
}

std::vector<std::array<double, 2>> sectionCrossings(const SectionRequest& request, const ScanProgress& progress)
{
    const orbit::WeightTable weight = request.map.weight;
    const orbit::MapScalars scalars = request.map.scalars;
    orbit::Point3 state = request.map.start;
    orbit::FaultWatch faults(state);
    std::vector<std::array<double, 2>> crossings;
    constexpr std::int64_t chunk = std::int64_t(1) << 20;
    for (std::int64_t step = 1; step <= request.steps; ++step) {
        const orbit::Point3 before = state;
        state = orbit::mapstep<orbit::fWithOneExp>(state, weight, scalars);
        faults.check(step, state, orbit::TwipsPoint{});
        std::array<double, 2> at;
        if (step > request.skip && crossing(before, state, request, at))
            crossings.push_back(at);
        // Callbacks come once in 2^20 steps, and at the last step so that the full count is told.
        if (step % chunk == 0 || step == request.steps) {
            if (progress.check)
                progress.check();
            if (progress.told)
                progress.told(step, request.steps);
        }
    }
    return crossings;
}

std::vector<std::uint32_t> sectionCounts(const std::vector<std::array<double, 2>>& crossings, int width, int height)
{
    std::vector<std::uint32_t> counts(std::size_t(width) * std::size_t(height), 0);
    if (crossings.empty())
        return counts;
    constexpr double infinity = std::numeric_limits<double>::infinity();
    // Starting inside out lets the first crossing set both bounds.
    double least[2] = {infinity, infinity};
    double most[2] = {-infinity, -infinity};
    for (const auto& at : crossings)
        for (int k = 0; k < 2; ++k) {
            least[k] = std::min(least[k], at[k]);
            most[k] = std::max(most[k], at[k]);
        }
    // One scale both ways, so that the plane is not stretched; a section
    // of one point, or of a line, still has a size.
    const double spanX = std::max(most[0] - least[0], 1e-300);
    const double spanY = std::max(most[1] - least[1], 1e-300);
    // The tighter side decides: 1000 x 500 pixels and spans of 2 both ways give 0.96 x min(500,
    // 250) = 240 pixels a unit, filling 480 of the 500 rows.
    const double scale = 0.96 * std::min(double(width) / spanX, double(height) / spanY);
    const double middleX = least[0] + (most[0] - least[0]) / 2;
    const double middleY = least[1] + (most[1] - least[1]) / 2;
    for (const auto& at : crossings) {
        const double column = double(width) / 2 + (at[0] - middleX) * scale;
        // Subtracted, because rows count downwards while the second coordinate rises.
        const double row = double(height) / 2 - (at[1] - middleY) * scale;
        // Tested as doubles, before the casts: converting a negative or oversized value to an
        // index would be undefined.
        if (column >= 0 && column < double(width) && row >= 0 && row < double(height)) {
            std::uint32_t& count = counts[std::size_t(row) * std::size_t(width) + std::size_t(column)];
            if (count != UINT32_MAX)
                ++count;
        }
    }
    return counts;
}

} // namespace scan
