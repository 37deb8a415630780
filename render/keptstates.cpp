#include "keptstates.h"

#include "orbit/standardview.h"

#include <algorithm>

namespace render {

KeptStates::KeptStates(std::int64_t stepCount, std::int64_t skip, const orbit::MapParameters& map)
    : m_steps(stepCount), m_skipped(std::min(skip, stepCount)), m_walk(orbit::standardView, 0, map)
{
    m_kept.reserve(std::size_t(stepCount - m_skipped));
}

bool KeptStates::walkTo(std::int64_t upto, const std::function<bool(std::int64_t)>& keepgoing)
{
    return m_walk.walkTo(
        std::min(upto, m_steps),
        [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t step) {
            if (step > m_skipped)
                m_kept.push_back(state);
        },
        keepgoing);
}

} // namespace render
