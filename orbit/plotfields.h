#pragma once

#include "view.h"
#include "weighttable.h"

#include <cstdint>

namespace orbit {

// What every run of one window shares: the view, the map's coefficients and
// the counters. All zero until the first run sets them; a nested run sets
// them afresh and leaves nstep where it finished.
struct PlotFields {
    ViewFields view;
    WeightTable weight;
    std::int32_t npace = 0;
    std::int32_t ipace = 0;
    std::int32_t nstep = 0;
};

} // namespace orbit
