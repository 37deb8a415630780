#pragma once

#include "orbit/point3.h"

#include <cstdint>
#include <span>

namespace analysis {

// The Grassberger-Procaccia estimate of an attractor's correlation
// dimension from a sample of its states: C(r), the share of the sample's
// pairs closer than r, grows as r^D for small r, and D is the slope of
// log C against log r, fitted by least squares where C lies between
// smallestshare and largestshare. Below that range too few pairs are
// counted; above it, the attractor's own size bends the curve.
struct correlationestimate {
    static constexpr double smallestshare = 1e-4;
    static constexpr double largestshare = 1e-2;

    bool found = false; // too few distinct pairs for a fit: nothing found
    double dimension = 0;
    double standarderror = 0; // of the fitted slope
    double smallestradius = 0; // the range of r fitted
    double largestradius = 0;
    int radiifitted = 0;
    std::int64_t samplesize = 0;
    std::int64_t pairs = 0;
};

// The pairs' distances are counted at radii that step by 2^(1/8), taken
// from the bits of their squares: no logarithm a pair.
correlationestimate correlationdimension(std::span<const orbit::point3> sample);

} // namespace analysis
