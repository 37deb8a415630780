#pragma once

#include "correlationdimension.h"

#include "orbit/mapparameters.h"
#include "orbit/point3.h"
#include "orbit/standardview.h"
#include "orbit/view.h"

#include <array>
#include <cstdint>
#include <functional>

namespace analysis {

// What to analyse: the first `steps` steps of the orbit of `map` from its
// start (the window's map, from the origin), the first `skip` of them (the
// transient from the start) left out of every figure. The pixels lit are
// counted in the window's picture from `view`.
struct AnalysisRequest {
    std::int64_t steps = 2'000'000;
    std::int64_t skip = 10'000;
    orbit::ViewFields view = orbit::standardView;
    orbit::MapParameters map{};
};

struct AxisFigures {
    double least = 0;
    double most = 0;
    double mean = 0;
};

// The figures of the steps after the skipped ones.
struct OrbitAnalysis {
    static constexpr std::int64_t correlationSample = 5000;

    std::int64_t steps = 0;
    std::int64_t skip = 0;
    std::array<double, 3> exponents{}; // per step, largest first
    double meanLogDeterminant = 0;     // which the exponents sum to
    double kaplanYorke = 0;
    CorrelationEstimate correlation;
    std::array<AxisFigures, 3> axes; // x, y, z of the states
    double positiveXShare = 0;       // steps with x > 0: the right wing
    std::int64_t litPixels = 0;      // of the window's picture
    bool periodic = false;
    std::int64_t period = 0;
    orbit::Point3 finalState;
    orbit::MapParameters map{}; // whose orbit
};

// Told every million steps or so; what it throws calls the analysis off.
using AnalysisProgress = std::function<void(std::int64_t stepsDone, std::int64_t steps)>;

// One walk of the orbit, the same states as every picture's, carrying the
// tangent vectors through each step's Jacobian. Throws orbit::RuntimeFault
// on an arithmetic fault of the orbit. Needs skip < steps.
OrbitAnalysis analyseOrbit(const AnalysisRequest& request, const AnalysisProgress& progress = {});

} // namespace analysis
