#pragma once

#include "point3.h"
#include "view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace orbit {

// Catches every floating-point overflow, division by zero and invalid
// operation of a run's steps. The IEEE flags record each such fault and stay
// up, but reading them waits for every operation in flight, which costs a
// run a sixth of its time. A step whose input and output states are
// moderate (below 1e300) and whose point is finite cannot have raised one:
// any overflow or invalid result of the map or the transforms then reaches
// the new state or the point as an infinity or a NaN. Only a step without
// that proof reads the flags.
class FaultWatch {
public:
    // Lowers the flags; the run starts at `start`.
    explicit FaultWatch(const Point3& start = {});

    // Lowers the flags again, for a run taken up where it stopped after
    // other work on its thread: every step before was checked already.
    void resume();

    // Throws RuntimeFault naming the fault if `step`, which produced `state`
    // and the point `at`, raised one, or if `at` is not finite (a NaN or an
    // infinity read from a field raises no flag on its way through).
    void check(std::int64_t step, const Point3& state, TwipsPoint at)
    {
        // One comparison for both proofs: the point's magnitudes are far
        // below the limit when finite, and make the sum infinite or NaN
        // when not. Added as doubles, two floats cannot overflow.
        const double stateSize = largest(state);
        const double pointSize = double(std::abs(at.x)) + double(std::abs(at.y));
        if (m_moderateBefore & (stateSize + pointSize < moderateLimit)) [[likely]]
            return;
        m_moderateBefore = stateSize < moderateLimit;
        readFlags(step, at);
    }

private:
    // Far enough below the double range (1.8e308) that neither 10 u inside
    // f nor a sum of transformed coordinates can overflow without showing;
    // another map's mix y and steepness u are bounded by mostSteepness
    // (mapparameters.h).
    static constexpr double moderateLimit = 1e300;

    // The largest magnitude of the three. It may miss a NaN, but a NaN in
    // the state reaches both coordinates of the point, which are checked.
    static double largest(const Point3& s)
    {
        return std::max(std::max(std::abs(s.x), std::abs(s.y)), std::abs(s.z));
    }

    // Out of line, and so after every operation of the step.
    static void readFlags(std::int64_t step, TwipsPoint at);

    bool m_moderateBefore = true;
};

[[noreturn]] void throwCounterOverflow(std::string_view name);

// counter + 1, or a RuntimeFault naming the counter if that overflows.
inline std::int32_t incremented(std::int32_t counter, std::string_view name)
{
    if (counter == std::numeric_limits<std::int32_t>::max()) [[unlikely]]
        throwCounterOverflow(name);
    return counter + 1;
}

} // namespace orbit
