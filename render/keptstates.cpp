#include "keptstates.h"

#include "orbit/standardview.h"

#include <algorithm>

namespace render {

KeptStates::KeptStates(std::int64_t stepCount, std::int64_t skip)
    : m_steps(stepCount), m_skipped(std::min(skip, stepCount)), m_walk(orbit::standardview)
{
    m_kept.reserve(std::size_t(stepCount - m_skipped));
}

void KeptStates::walkto(std::int64_t upto, const std::function<void(std::int64_t)>& told)
{
    m_walk.walkto(
        std::min(upto, m_steps),
        [&](orbit::twipspoint, const orbit::point3& state, std::int64_t step) {
            if (step > m_skipped)
                m_kept.push_back(state);
        },
        told);
}

} // namespace render
