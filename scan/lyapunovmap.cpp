/*
 * Computes the largest Lyapunov exponent of one orbit per pixel of a two-parameter grid. Each
 * pixel sets its swept values in a copy of the base map, then steps the orbit and its tangent
 * vectors together; faults, escapes and non-finite results become NaN. Rows are tasks on the crew,
 * each writing its own stretch of the result and sharing only a progress counter.
 */
#include "lyapunovmap.h"

#include "parallel/workcrew.h"

// Header only, and free of Qt: the spectrum of --analyse, its step and its
// renormalisation.
#include "analysis/lyapunovspectrum.h"

#include "orbit/faultwatch.h"
#include "orbit/jacobian.h"
#include "orbit/runtimefault.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace scan {

orbit::MapParameters mapAt(const LyapunovMapRequest& request, int column, int row)
{
    orbit::MapParameters map = request.map;
    orbit::parameterAt(map, request.across.parameter) = request.across.valueAt(column, request.width);
    // Row 0 is the top and takes the last value: of 100 rows, row 0 asks for value 99 and row 99
    // for value 0.
    orbit::parameterAt(map, request.upwards.parameter) =
        request.upwards.valueAt(request.height - 1 - row, request.height);
    return map;
}

double largestExponent(const orbit::MapParameters& map, std::int64_t steps, std::int64_t skip)
{
    const orbit::WeightTable weight = map.weight;
    const orbit::MapScalars scalars = map.scalars;
    orbit::FaultWatch faults(map.start);
    analysis::BasicLyapunovSpectrum<false> spectrum;
    orbit::Point3 state = map.start;
    try {
        for (std::int64_t step = 1; step <= steps; ++step) {
            const orbit::StepWithJacobian next = orbit::mapstepAndJacobian(state, weight, scalars);
            state = next.next;
            spectrum.advance(next.derivative);
            faults.check(step, state, orbit::TwipsPoint{});
            // The step numbered `skip` is already added when the sums restart, so counting begins
            // at skip + 1; a skip of 0 matches no step.
            if (step == skip)
                spectrum.restartSums();
            // Once it is this far out, the orbit does not come back; and
            // the walk need not wait for the double range's end.
            if ((step & 1023) == 0 && !(std::max(std::max(std::abs(state.x), std::abs(state.y)), std::abs(state.z)) <
                                        escapeBound)) [[unlikely]]
                return divergedExponent;
        }
    } catch (const orbit::RuntimeFault&) {
        return divergedExponent;
    }
    const double largest = spectrum.exponents()[0];
    // An infinite exponent becomes NaN too, leaving callers one marker to test.
    return std::isfinite(largest) ? largest : divergedExponent;
}

std::vector<double> lyapunovMap(const LyapunovMapRequest& request, parallel::WorkCrew& crew,
                                const ScanProgress& progress)
{
    // With height 100, firstRow 90 and lastRow -1, ten rows are walked and the result starts at
    // row 90.
    const int lastRow = request.lastRow < 0 ? request.height - 1 : request.lastRow;
    const int rows = lastRow - request.firstRow + 1;
    const std::size_t width = std::size_t(request.width);
    std::vector<double> exponents(std::size_t(rows) * width);
    const std::int64_t total = std::int64_t(rows) * request.width;
    std::atomic<std::int64_t> done = 0;
    const std::thread::id caller = std::this_thread::get_id();
    // A task a row: enough of them to share out evenly, each long enough
    // that handing it out costs nothing.
    crew.run(rows, [&](int index) {
        const int row = request.firstRow + index;
        double* out = exponents.data() + std::size_t(index) * width;
        for (int column = 0; column < request.width; ++column) {
            if (progress.check)
                progress.check();
            out[column] = largestExponent(mapAt(request, column, row), request.steps, request.skip);
        }
        // fetch_add returns the count before this row, hence the width added again.
        const std::int64_t now = done.fetch_add(request.width, std::memory_order_relaxed) + request.width;
        if (progress.told && std::this_thread::get_id() == caller)
            progress.told(now, total);
    });
    // The last row may finish on another thread, which reports nothing, so completion is told
    // here.
    if (progress.told)
        progress.told(total, total);
    return exponents;
}

} // namespace scan
