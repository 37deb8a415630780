#pragma once

#include "orbit/point3.h"

#include <cstdint>
#include <span>

namespace analysis {

// The Grassberger-Procaccia estimate of an attractor's correlation
// dimension from a sample of its states: C(r), the share of the sample's
// pairs closer than r, grows as r^D for small r, and D is the slope of
// log C against log r, fitted by least squares where C lies between
// smallestShare and largestShare. Below that range too few pairs are
// counted; above it, the attractor's own size bends the curve.
struct CorrelationEstimate {
    static constexpr double smallestShare = 1e-4;
    static constexpr double largestShare = 1e-2;

    bool found = false; // too few distinct pairs for a fit: nothing found
    double dimension = 0;
    double standardError = 0; // of the fitted slope
    double smallestRadius = 0; // the range of r fitted
    double largestRadius = 0;
    int radiiFitted = 0;
    std::int64_t sampleSize = 0;
    std::int64_t pairs = 0;
};

// The pairs' distances are counted at radii that step by 2^(1/8), taken
// from the bits of their squares: no logarithm a pair.
CorrelationEstimate correlationDimension(std::span<const orbit::Point3> sample);

} // namespace analysis
