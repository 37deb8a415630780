#pragma once

#include "sweep.h"

#include "orbit/mapparameters.h"
#include "orbit/view.h"

#include <cstdint>
#include <vector>

namespace parallel {
class WorkCrew;
}

namespace scan {

// What a column of an orbit diagram plots of each state: one of its
// coordinates, or the one the view draws upwards.
enum class Coordinate { X, Y, Z, Screen };

// An orbit diagram: column c of `width` walks the orbit of `map` with the
// swept parameter at its c-th value, from the map's start, `steps` in all,
// the first `skip` left out, and counts each state's coordinate into the
// row where it lies, the rows spanning `low` (below the bottom row) to
// `high` (the top row's upper edge).
struct OrbitDiagramRequest {
    orbit::MapParameters map{};
    ParameterSweep across;
    int width = 0;
    int height = 0;
    std::int64_t steps = 0;
    std::int64_t skip = 0;
    Coordinate coordinate = Coordinate::X;
    double theta = 0; // the view's angles, for Coordinate::Screen
    double phi = 0;
    double rho = 0;
    double low = -1.5;
    double high = 1.5;
};

// The counts, a row of `width` at a time from the top, and the columns
// whose orbit met an arithmetic fault (drawn up to the step before it).
struct OrbitDiagram {
    std::vector<std::uint32_t> counts;
    std::int64_t faultedColumns = 0;
};

// The row, from the top, where `value` lies among `height` rows from `low`
// to `high`; -1 outside them (a NaN too).
inline int diagramRow(double value, double low, double high, int height)
{
    const double place = (high - value) / (high - low) * double(height);
    return place >= 0 && place < double(height) ? int(place) : -1;
}

// The value that a column plots of `state`.
double plotted(const orbit::Point3& state, Coordinate coordinate, const orbit::ViewTurns& turns);

// Every column, spread over `crew`.
OrbitDiagram orbitDiagram(const OrbitDiagramRequest& request, parallel::WorkCrew& crew,
                          const ScanProgress& progress = {});

} // namespace scan
