#pragma once

#include "sweep.h"

#include "orbit/mapparameters.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace parallel {
class WorkCrew;
}

namespace scan {

// A Lyapunov map: pixel (column c, row r from the top) of a picture of
// `width` x `height` is the largest Lyapunov exponent, per step, of the
// orbit of `map` with the first swept parameter at its c-th value and the
// second at its (height - 1 - r)-th, rising upwards: its tangent vectors
// carried through `steps` steps from the map's start, as --analyse carries
// them, the first `skip` left out of the sums. Only the rows `firstRow` to
// `lastRow` are walked, a piece of the whole.
struct LyapunovMapRequest {
    orbit::MapParameters map{};
    ParameterSweep across;
    ParameterSweep upwards;
    int width = 0;
    int height = 0;
    std::int64_t steps = 0;
    std::int64_t skip = 0;
    int firstRow = 0;
    int lastRow = -1; // -1: the last
};

// Where the orbit left every bound or met an arithmetic fault.
inline constexpr double divergedExponent = std::numeric_limits<double>::quiet_NaN();

// A state beyond this is taken for an orbit that has left for good.
inline constexpr double escapeBound = 1e10;

// The map of the parameters at one pixel.
orbit::MapParameters mapAt(const LyapunovMapRequest& request, int column, int row);

// The largest exponent of one orbit, or divergedExponent.
double largestExponent(const orbit::MapParameters& map, std::int64_t steps, std::int64_t skip);

// The exponents of the rows asked for, row after row from the first.
std::vector<double> lyapunovMap(const LyapunovMapRequest& request, parallel::WorkCrew& crew,
                                const ScanProgress& progress = {});

} // namespace scan
