#pragma once

#include "correlationdimension.h"

#include "orbit/point3.h"
#include "orbit/standardview.h"
#include "orbit/view.h"

#include <array>
#include <cstdint>
#include <functional>

namespace analysis {

// What to analyse: the orbit's first `steps` steps from the origin, the
// first `skip` of them (the transient from the origin) left out of every
// figure. The pixels lit are counted in the window's picture from `view`.
struct analysisrequest {
    std::int64_t steps = 2'000'000;
    std::int64_t skip = 10'000;
    orbit::viewfields view = orbit::standardview;
};

struct axisfigures {
    double least = 0;
    double most = 0;
    double mean = 0;
};

// The figures of the steps after the skipped ones.
struct orbitanalysis {
    static constexpr std::int64_t correlationsample = 5000;

    std::int64_t steps = 0;
    std::int64_t skip = 0;
    std::array<double, 3> exponents{}; // per step, largest first
    double meanlogdeterminant = 0;     // which the exponents sum to
    double kaplanyorke = 0;
    correlationestimate correlation;
    std::array<axisfigures, 3> axes; // x, y, z of the states
    double positivexshare = 0;       // steps with x > 0: the right wing
    std::int64_t litpixels = 0;      // of the window's picture
    bool periodic = false;
    std::int64_t period = 0;
    orbit::point3 finalstate;
};

// Told every million steps or so; what it throws calls the analysis off.
using analysisprogress = std::function<void(std::int64_t stepsdone, std::int64_t steps)>;

// One walk of the orbit, the same states as every picture's, carrying the
// tangent vectors through each step's Jacobian. Throws orbit::runtimefault
// on an arithmetic fault of the orbit. Needs skip < steps.
orbitanalysis analyseorbit(const analysisrequest& request, const analysisprogress& progress = {});

} // namespace analysis
