#pragma once

#include "orbit/jacobian.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace analysis {

// The Lyapunov spectrum of an orbit, from the Jacobians of its steps, one
// after another: three tangent vectors are carried through each Jacobian
// and made orthonormal again at once (modified Gram-Schmidt, a QR of J Q),
// and the lengths they grew by (R's diagonal) are the stretching along each
// direction of that step. Their logarithms' means, largest first, are the
// exponents, per step.
//
// The lengths' squares (and det J's) are multiplied together and half their
// logarithm taken every thousand steps, or sooner where a product would
// leave the double range: four logarithms a thousand steps instead of four
// a step. Without `withVolume`, det J is left out (a scan that wants only
// the exponents): the exponents are the same bits.
template <bool withVolume>
class BasicLyapunovSpectrum {
public:
    void advance(const orbit::Jacobian3& jacobian)
    {
        const auto& J = jacobian.d;
        std::array<Vector, 3> v;
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                v[k][i] = J[i][0] * m_q[k][0] + J[i][1] * m_q[k][1] + J[i][2] * m_q[k][2];
        // Each vector less its parts along the ones before it, which are
        // left unnormalised on the way: the square roots, one a vector,
        // then come after, side by side, and not one after another.
        std::array<double, 3> squared;
        squared[0] = dot(v[0], v[0]);
        for (int k = 1; k < 3; ++k) {
            for (int j = 0; j < k; ++j) {
                const double along = dot(v[j], v[k]) / squared[j];
                for (int i = 0; i < 3; ++i)
                    v[k][i] -= along * v[j][i];
            }
            squared[k] = dot(v[k], v[k]);
        }
        for (int k = 0; k < 3; ++k) {
            const double inverse = 1 / std::sqrt(squared[k]);
            for (int i = 0; i < 3; ++i)
                m_q[k][i] = v[k][i] * inverse;
            m_growth[k] *= squared[k];
        }
        if constexpr (withVolume) {
            const double determinant = BasicLyapunovSpectrum::determinant(jacobian);
            m_growth[3] *= determinant * determinant;
        }
        ++m_steps;
        if (++m_sinceLog == 1024 || !inRange()) [[unlikely]]
            takeLogs();
    }

    std::int64_t stepsTaken() const { return m_steps; }

    // Forgets the lengths grown so far, keeping the tangent vectors: after
    // a transient, which turns them into the orbit's own directions.
    void restartSums()
    {
        m_growth = {1, 1, 1, 1};
        m_logSum = {};
        m_sinceLog = 0;
        m_steps = 0;
    }

    // The exponents per step, largest first. The vectors' order is the
    // exponents' only once they have turned into the orbit's own
    // directions, which a short orbit may not have given them time for.
    std::array<double, 3> exponents() const
    {
        const auto sums = logSums();
        std::array<double, 3> exponents{sums[0] / double(m_steps), sums[1] / double(m_steps), sums[2] / double(m_steps)};
        std::sort(exponents.begin(), exponents.end(), std::greater<>());
        return exponents;
    }

    // The mean of log |det J| over the steps: the exponents' sum, which
    // follows from the volume that a step stretches and owes nothing to
    // the tangent vectors.
    double meanLogDeterminant() const { return logSums()[3] / double(m_steps); }

    static double determinant(const orbit::Jacobian3& jacobian)
    {
        const auto& J = jacobian.d;
        return J[0][0] * (J[1][1] * J[2][2] - J[1][2] * J[2][1]) - J[0][1] * (J[1][0] * J[2][2] - J[1][2] * J[2][0]) +
               J[0][2] * (J[1][0] * J[2][1] - J[1][1] * J[2][0]);
    }

private:
    using Vector = std::array<double, 3>;

    static double dot(const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    // No branch a product: the least and the largest are compared.
    bool inRange() const
    {
        const double least = std::min(std::min(m_growth[0], m_growth[1]), std::min(m_growth[2], m_growth[3]));
        const double most = std::max(std::max(m_growth[0], m_growth[1]), std::max(m_growth[2], m_growth[3]));
        return least > 1e-150 && most < 1e150;
    }

    void takeLogs()
    {
        for (int k = 0; k < 4; ++k) {
            m_logSum[k] += std::log(m_growth[k]) / 2;
            m_growth[k] = 1;
        }
        m_sinceLog = 0;
    }

    std::array<double, 4> logSums() const
    {
        std::array<double, 4> sums = m_logSum;
        for (int k = 0; k < 4; ++k)
            sums[k] += std::log(m_growth[k]) / 2;
        return sums;
    }

    // The tangent vectors, orthonormal; they start as the axes.
    std::array<Vector, 3> m_q{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // The squared lengths' products since their last logarithm, and det
    // J^2's.
    std::array<double, 4> m_growth{1, 1, 1, 1};
    std::array<double, 4> m_logSum{};
    int m_sinceLog = 0;
    std::int64_t m_steps = 0;
};

using LyapunovSpectrum = BasicLyapunovSpectrum<true>;

// The Kaplan-Yorke dimension of a spectrum, taken largest exponent first:
// j plus the sum of the first j exponents over |exponent j+1|, for the
// largest j whose sum is not negative; 0 if even the largest is negative,
// 3 if all three sum to 0 or more.
inline double kaplanYorkeDimension(std::array<double, 3> exponents)
{
    std::sort(exponents.begin(), exponents.end(), std::greater<>());
    double sum = 0;
    for (int j = 0; j < 3; ++j) {
        if (sum + exponents[j] < 0)
            return j + sum / std::abs(exponents[j]);
        sum += exponents[j];
    }
    return 3;
}

} // namespace analysis
