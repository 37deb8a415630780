#pragma once

#include <array>

namespace orbit {

// The 3 x 3 coefficients of the map, written weight(i, j) with i and j from 1
// to 3: row i belongs to the new value of the i-th variable, column j to the
// j-th term of its formula. Index 0 has storage but is never used.
class WeightTable {
public:
    double operator()(int i, int j) const { return m_cells[i][j]; }
    double& operator()(int i, int j) { return m_cells[i][j]; }

    friend bool operator==(const WeightTable&, const WeightTable&) = default;

private:
    std::array<std::array<double, 4>, 4> m_cells{};
};

// The coefficients that every plot run stores before its first step.
WeightTable butterflyWeights();

} // namespace orbit
