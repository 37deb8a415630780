/*
 * Estimates the dimension by sorting the squared distances of all pairs of states into logarithmic
 * bins, then fitting a line to the logarithm of their running total. The fit's radii are the bins'
 * own edges, so binOf and binEdge must agree on the bit layout. The work grows with the square of
 * the sample's size, the histogram does not grow.
 */
#include "correlationdimension.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <vector>

namespace analysis {

namespace {

// A squared distance's bin: its exponent and the first two bits of its
// mantissa, four bins an octave of r^2. Monotonic in the distance.
constexpr int binShift = 50;
// A sum of squares has its sign bit clear, which leaves 63 - 50 = 13 bits, or 8192 bins.
constexpr int bins = 1 << (64 - 1 - binShift);

// 1.0 falls in bin 1023 * 4 = 4092 and 1.5 in bin 4094, whose edge is 1.5 again. A negative value
// would index past the histogram.
int binOf(double squared)
{
    return int(std::bit_cast<std::uint64_t>(squared) >> binShift);
}

// The smallest squared distance in bin `bin`.
double binEdge(int bin)
{
    return std::bit_cast<double>(std::uint64_t(bin) << binShift);
}

} // namespace

CorrelationEstimate correlationDimension(std::span<const orbit::Point3> sample)
{
    CorrelationEstimate estimate;
    const std::size_t n = sample.size();
    estimate.sampleSize = std::int64_t(n);
    estimate.pairs = std::int64_t(n) * (std::int64_t(n) - 1) / 2;
    if (n < 3)
        return estimate;

    std::vector<double> xs(n), ys(n), zs(n);
    for (std::size_t i = 0; i < n; ++i) {
        xs[i] = sample[i].x;
        ys[i] = sample[i].y;
        zs[i] = sample[i].z;
    }
    std::vector<std::int64_t> counted(bins, 0);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double dx = xs[i] - xs[j];
            const double dy = ys[i] - ys[j];
            const double dz = zs[i] - zs[j];
            ++counted[binOf(dx * dx + dy * dy + dz * dz)];
        }

    // C at each bin's lower edge: the pairs in the bins below it.
    double sx = 0, sy = 0, sxx = 0, sxy = 0, syy = 0;
    int fitted = 0;
    std::int64_t below = 0;
    for (int bin = 0; bin < bins; ++bin) {
        const double share = double(below) / double(estimate.pairs);
        // 5000 states make 12497500 pairs, so the edges with 1250 to 124975 pairs below them are
        // fitted.
        if (below > 0 && share >= CorrelationEstimate::smallestShare && share <= CorrelationEstimate::largestShare) {
            const double radius = std::sqrt(binEdge(bin));
            const double x = std::log(radius);
            const double y = std::log(share);
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
            syy += y * y;
            if (fitted == 0)
                estimate.smallestRadius = radius;
            estimate.largestRadius = radius;
            ++fitted;
        }
        below += counted[bin];
    }
    estimate.radiiFitted = fitted;
    // The error of the slope divides by k - 2, so two radii are not enough. The radii may already
    // be set here while `found` stays false.
    if (fitted < 3)
        return estimate;
    const double k = fitted;
    const double xVariance = sxx - sx * sx / k;
    if (!(xVariance > 0))
        return estimate;
    const double slope = (sxy - sx * sy / k) / xVariance;
    // Rounding can take the residual of a near-perfect fit just below zero, where the square root
    // would give NaN.
    const double residual = std::max(0.0, syy - sy * sy / k - slope * slope * xVariance);
    estimate.found = true;
    estimate.dimension = slope;
    estimate.standardError = std::sqrt(residual / (k - 2) / xVariance);
    return estimate;
}

} // namespace analysis
