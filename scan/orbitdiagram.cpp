/*
 * Spreads the columns of a parameter sweep over a crew of threads and counts how often each
 * column's orbit fell into each row. orbitDiagram() hands out one column index per task;
 * walkColumnOf() turns the request's coordinate into a template argument, and walkColumn()
 * iterates the map into a histogram that belongs to that task. The task then copies it into the
 * shared counts, where its cells are apart from those of other columns. Beyond those cells, the
 * tasks write in common only to two atomic tallies.
 */
#include "orbitdiagram.h"

#include "parallel/workcrew.h"

#include "orbit/faultwatch.h"
#include "orbit/mapstep.h"
#include "orbit/runtimefault.h"

#include <atomic>
#include <cstdint>
#include <thread>

namespace scan {

double plotted(const orbit::Point3& state, Coordinate coordinate, const orbit::ViewTurns& turns)
{
    switch (coordinate) {
    case Coordinate::X:
        return state.x;
    case Coordinate::Y:
        return state.y;
    case Coordinate::Z:
        return state.z;
    case Coordinate::Screen:
        break;
    }
    // Screen leaves the switch and ends here, so that every path returns a value.
    return orbit::viewed(state, turns).y;
}

namespace {

// The value a column plots, its choice fixed for the whole walk.
template <Coordinate coordinate>
double plottedAs(const orbit::Point3& state, const orbit::ViewTurns& turns)
{
    // Settled at compile time, so the walk has no choice to make at each step. The branches must
    // agree with plotted().
    if constexpr (coordinate == Coordinate::X)
        return state.x;
    else if constexpr (coordinate == Coordinate::Y)
        return state.y;
    else if constexpr (coordinate == Coordinate::Z)
        return state.z;
    else
        return orbit::viewed(state, turns).y;
}

// One column's walk, counted into `column`'s cells, a row each. False
// where the orbit met a fault.
template <Coordinate coordinate>
bool walkColumn(const OrbitDiagramRequest& request, const orbit::ViewTurns& turns, int index,
                std::vector<std::uint32_t>& column)
{
    // A copy of the column's own: the request is shared by all tasks, and the next line writes to
    // the map.
    orbit::MapParameters map = request.map;
    orbit::parameterAt(map, request.across.parameter) = request.across.valueAt(index, request.width);
    // Taken after the swept value is written; copies made earlier could miss it.
    const orbit::WeightTable weight = map.weight;
    const orbit::MapScalars scalars = map.scalars;
    orbit::Point3 state = map.start;
    orbit::FaultWatch faults(state);
    try {
        // `step` runs on through both loops: with skip 200 and steps 1000, steps 1 to 200 are
        // walked uncounted and 201 to 1000 counted.
        std::int64_t step = 1;
        for (; step <= request.skip; ++step) {
            state = orbit::mapstep<orbit::fWithOneExp>(state, weight, scalars);
            faults.check(step, state, orbit::TwipsPoint{});
        }
        for (; step <= request.steps; ++step) {
            state = orbit::mapstep<orbit::fWithOneExp>(state, weight, scalars);
            faults.check(step, state, orbit::TwipsPoint{});
            // With low -1.5, high 1.5 and 300 rows, 0.75 lies at 0.75 / 3 x 300, row 75; -1.5
            // itself comes to 300 and is left out.
            const int row = diagramRow(plottedAs<coordinate>(state, turns), request.low, request.high, request.height);
            // A count stays at its largest rather than wrap.
            if (row >= 0 && column[std::size_t(row)] != UINT32_MAX)
                ++column[std::size_t(row)];
        }
    } catch (const orbit::RuntimeFault&) {
        // What was counted before the fault stays in `column`, and the caller still puts it in
        // place.
        return false;
    }
    return true;
}

bool walkColumnOf(const OrbitDiagramRequest& request, const orbit::ViewTurns& turns, int index,
                  std::vector<std::uint32_t>& column)
{
    switch (request.coordinate) {
    case Coordinate::X:
        return walkColumn<Coordinate::X>(request, turns, index, column);
    case Coordinate::Y:
        return walkColumn<Coordinate::Y>(request, turns, index, column);
    case Coordinate::Z:
        return walkColumn<Coordinate::Z>(request, turns, index, column);
    case Coordinate::Screen:
        break;
    }
    return walkColumn<Coordinate::Screen>(request, turns, index, column);
}

} // namespace

OrbitDiagram orbitDiagram(const OrbitDiagramRequest& request, parallel::WorkCrew& crew,
                          const ScanProgress& progress)
{
    OrbitDiagram diagram;
    diagram.counts.assign(std::size_t(request.width) * std::size_t(request.height), 0);
    const orbit::ViewTurns turns =
        orbit::turnsOf(orbit::ViewFields{.theta = request.theta, .phi = request.phi, .rho = request.rho});
    std::atomic<std::int64_t> done = 0;
    std::atomic<std::int64_t> faulted = 0;
    const std::thread::id caller = std::this_thread::get_id();
    const std::size_t stride = std::size_t(request.width);
    // The lambda holds this function's locals by reference, so run() must not return before its
    // last task has ended.
    crew.run(request.width, [&](int index) {
        if (progress.check)
            progress.check();
        // Counted apart and put in place at the end: the walks of
        // neighbouring columns would otherwise share each row's lines of
        // the cache.
        std::vector<std::uint32_t> column(std::size_t(request.height), 0);
        if (!walkColumnOf(request, turns, index, column))
            faulted.fetch_add(1, std::memory_order_relaxed);
        // Counts lie row by row: at width 4, row 3 of column 2 is cell 3 x 4 + 2 = 14.
        for (std::size_t row = 0; row < column.size(); ++row)
            diagram.counts[row * stride + std::size_t(index)] = column[row];
        // fetch_add gives the value before the addition, hence the 1.
        const std::int64_t now = done.fetch_add(1, std::memory_order_relaxed) + 1;
        if (progress.told && std::this_thread::get_id() == caller)
            progress.told(now, request.width);
    });
    // The last column may have ended on another thread, which tells nothing, so the full count is
    // told here.
    if (progress.told)
        progress.told(request.width, request.width);
    diagram.faultedColumns = faulted.load();
    return diagram;
}

} // namespace scan
