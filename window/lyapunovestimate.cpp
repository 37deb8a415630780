/*
 * Walks an orbit again on a worker thread, feeding each step's derivative to a spectrum and
 * telling the leading exponent through the callback. Starting anew first stops and joins the
 * earlier walk, so one thread runs at a time.
 */
#include "lyapunovestimate.h"

#include "analysis/lyapunovspectrum.h"

#include "orbit/jacobian.h"

#include <system_error>

namespace window {

void LyapunovEstimate::stop()
{
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    // Lowered again after the join, or the next walk would quit at its first report.
    m_stopping = false;
}

void LyapunovEstimate::start(const orbit::MapParameters& map, std::int64_t steps, std::int64_t skip)
{
    // Assigning over a joinable std::thread would terminate the program.
    stop();
    try {
        m_thread = std::thread([this, map, steps, skip] {
            analysis::LyapunovSpectrum spectrum;
            orbit::Point3 state = map.start;
            // Told about as often as a window shows it.
            constexpr std::int64_t part = 1 << 18;
            for (std::int64_t step = 1; step <= steps; ++step) {
                const orbit::StepWithJacobian next = orbit::mapstepAndJacobian(state, map.weight, map.scalars);
                state = next.next;
                spectrum.advance(next.derivative);
                if (step == skip)
                    spectrum.restartSums();
                if (step % part == 0 || step == steps) {
                    if (m_stopping)
                        return;
                    // With `steps` no greater than `skip`, nothing is told.
                    if (step > skip)
                        m_told(spectrum.exponents()[0], step - skip, step == steps);
                }
            }
        });
    } catch (const std::system_error&) {
        // No thread for it: the status line goes without.
    }
}

} // namespace window
