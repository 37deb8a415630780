#pragma once

#include "orbit/point3.h"

#include <bit>
#include <cstdint>

namespace analysis {

// Whether an orbit of a map comes back to a state it had, by Brent's
// method: the state at each power-of-two step is kept, and every later
// state compared with it, bit for bit. A cycle that the orbit enters and
// goes round within the first third of its steps is found; it needs one
// comparison a step and no memory.
class RepeatCheck {
public:
    // `state` is the one at step `step`, counted from 1.
    void look(const orbit::Point3& state, std::int64_t step)
    {
        if (m_found) [[unlikely]]
            return;
        if (same(state, m_kept)) [[unlikely]] {
            m_found = step - m_keptAt;
            return;
        }
        if (step == m_nextKeep) [[unlikely]] {
            m_kept = state;
            m_keptAt = step;
            m_nextKeep *= 2;
        }
    }

    // The period, or 0 while no state has come back.
    std::int64_t period() const { return m_found; }

private:
    static bool same(const orbit::Point3& a, const orbit::Point3& b)
    {
        return ((std::bit_cast<std::uint64_t>(a.x) ^ std::bit_cast<std::uint64_t>(b.x)) |
                (std::bit_cast<std::uint64_t>(a.y) ^ std::bit_cast<std::uint64_t>(b.y)) |
                (std::bit_cast<std::uint64_t>(a.z) ^ std::bit_cast<std::uint64_t>(b.z))) == 0;
    }

    // Until step 1 is kept, nothing compares equal to the NaNs.
    orbit::Point3 m_kept{std::bit_cast<double>(~std::uint64_t(0)), 0, 0};
    std::int64_t m_keptAt = 0;
    std::int64_t m_nextKeep = 1;
    std::int64_t m_found = 0;
};

} // namespace analysis
