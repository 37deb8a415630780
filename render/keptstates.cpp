/*
 * Gathers an orbit's states by resuming one walk, each call appending to those already kept.
 */
#include "keptstates.h"

#include "orbit/standardview.h"

#include <algorithm>

namespace render {

KeptStates::KeptStates(std::int64_t stepCount, std::int64_t skip, const orbit::MapParameters& map)
    : m_steps(stepCount), m_skipped(std::min(skip, stepCount)), m_walk(orbit::standardView, 0, map)
{
    // Never negative, as the skip is capped at the step count.
    m_kept.reserve(std::size_t(stepCount - m_skipped));
}

void KeptStates::walkTo(std::int64_t upto, const std::function<void(std::int64_t)>& told)
{
    m_walk.walkTo(
        std::min(upto, m_steps),
        [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t step) {
            // With a skip of 2, step 3 is the first kept.
            if (step > m_skipped)
                m_kept.push_back(state);
        },
        told);
}

} // namespace render
