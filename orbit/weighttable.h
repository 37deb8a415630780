#pragma once

#include <array>

namespace orbit {

// The 3 x 3 coefficients of the map, written weight(i, j) with i and j from 1
// to 3: row i belongs to the new value of the i-th variable, column j to the
// j-th term of its formula. Index 0 has storage but is never used.
class weighttable {
public:
    double operator()(int i, int j) const { return cells[i][j]; }
    double& operator()(int i, int j) { return cells[i][j]; }

    friend bool operator==(const weighttable&, const weighttable&) = default;

private:
    std::array<std::array<double, 4>, 4> cells{};
};

// The coefficients that every plot run stores before its first step.
weighttable butterflyweights();

} // namespace orbit
