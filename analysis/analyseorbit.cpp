#include "analyseorbit.h"

#include "lyapunovspectrum.h"
#include "repeatcheck.h"

#include "canvas/twipsgrid.h"
#include "canvas/windowframe.h"

#include "parallel/blockrelay.h"

#include "orbit/faultwatch.h"
#include "orbit/jacobian.h"
#include "orbit/orbitstep.h"
#include "orbit/runtimefault.h"
#include "orbit/walkloop.h"
#include "orbit/weighttable.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace analysis {

namespace {

// The pixels of the window's picture that a point has lit.
class LitPixels {
public:
    LitPixels() : m_lit(std::size_t(frame.width) * frame.height, 0) {}

    void light(orbit::TwipsPoint at)
    {
        const int x = m_grid.pixelX(at.x);
        const int y = m_grid.pixelY(at.y);
        if (unsigned(x) < unsigned(frame.width) && unsigned(y) < unsigned(frame.height))
            m_lit[std::size_t(y) * frame.width + x] = 1;
    }

    std::int64_t count() const { return std::count(m_lit.begin(), m_lit.end(), 1); }

private:
    static constexpr canvas::Frame frame = canvas::windowFrame;
    canvas::TwipsGrid m_grid{0, frame.top};
    // A byte a pixel: a plain store, where a bit would be read, changed and
    // written back.
    std::vector<std::uint8_t> m_lit;
};

// Bounds and sums of the three coordinates and of the steps on the right
// wing. The sums of a chunk of steps are added to the whole at its end, so
// that a long orbit's means do not lose their last digits.
class StateBounds {
public:
    void add(const orbit::Point3& s)
    {
        m_least = {std::min(m_least[0], s.x), std::min(m_least[1], s.y), std::min(m_least[2], s.z)};
        m_most = {std::max(m_most[0], s.x), std::max(m_most[1], s.y), std::max(m_most[2], s.z)};
        m_chunk[0] += s.x;
        m_chunk[1] += s.y;
        m_chunk[2] += s.z;
        m_rightWing += s.x > 0;
    }

    void endChunk()
    {
        for (int i = 0; i < 3; ++i) {
            m_total[i] += m_chunk[i];
            m_chunk[i] = 0;
        }
    }

    void into(OrbitAnalysis& analysis, std::int64_t count) const
    {
        for (int i = 0; i < 3; ++i)
            analysis.axes[i] = {m_least[i], m_most[i], m_total[i] / double(count)};
        analysis.positiveXShare = double(m_rightWing) / double(count);
    }

private:
    static constexpr double infinity = std::numeric_limits<double>::infinity();
    std::array<double, 3> m_least{infinity, infinity, infinity};
    std::array<double, 3> m_most{-infinity, -infinity, -infinity};
    std::array<double, 3> m_chunk{};
    std::array<double, 3> m_total{};
    std::int64_t m_rightWing = 0;
};

constexpr std::int64_t chunk = std::int64_t(1) << 20;

// What is asked of each counted step's state but its spectrum: its
// figures, its point and pixel, whether it came back, and the sample of
// states for the correlation dimension. Taken in order, on a thread of its
// own, which watches its own arithmetic: a thread's floating-point flags
// are its own.
class CountedStates {
public:
    CountedStates(const AnalysisRequest& request)
        : m_view(request.view), m_turns(orbit::turnsOf(m_view)), m_skip(request.skip),
          m_stride(std::max<std::int64_t>(1, (request.steps - m_skip) / OrbitAnalysis::correlationSample)),
          m_untilSample(m_stride)
    {
        m_sample.reserve(std::size_t(std::min(request.steps - m_skip, OrbitAnalysis::correlationSample)));
    }

    void take(std::span<const orbit::Point3> states)
    {
        if (m_fault.load(std::memory_order_relaxed))
            return;
        try {
            if (!m_faults)
                m_faults.emplace();
            for (const orbit::Point3& state : states) {
                ++m_taken;
                const orbit::TwipsPoint at = orbit::projectPoint(state, m_view, m_turns);
                m_faults->check(m_skip + m_taken, state, at);
                m_figures.add(state);
                m_pixels.light(at);
                m_repeats.look(state, m_taken);
                if (--m_untilSample == 0) [[unlikely]] {
                    m_untilSample = m_stride;
                    if (std::int64_t(m_sample.size()) < OrbitAnalysis::correlationSample)
                        m_sample.push_back(state);
                }
            }
            m_figures.endChunk();
        } catch (const orbit::RuntimeFault& found) {
            m_faultMessage = found.what();
            m_fault.store(true, std::memory_order_release);
        }
    }

    // Throws the fault found in a projection, if any.
    void throwIfFault() const
    {
        if (m_fault.load(std::memory_order_acquire)) [[unlikely]]
            throw orbit::RuntimeFault(m_faultMessage);
    }

    void into(OrbitAnalysis& analysis) const
    {
        m_figures.into(analysis, m_taken);
        analysis.correlation = correlationDimension(m_sample);
        analysis.litPixels = m_pixels.count();
        analysis.period = m_repeats.period();
        analysis.periodic = analysis.period > 0;
    }

private:
    const orbit::ViewFields m_view;
    const orbit::ViewTurns m_turns;
    const std::int64_t m_skip;
    std::optional<orbit::FaultWatch> m_faults; // made on the thread that takes the states
    std::atomic<bool> m_fault = false;
    std::string m_faultMessage; // written before `m_fault`
    StateBounds m_figures;
    LitPixels m_pixels;
    RepeatCheck m_repeats;
    std::int64_t m_taken = 0;
    std::vector<orbit::Point3> m_sample;
    const std::int64_t m_stride;
    std::int64_t m_untilSample;
};

} // namespace

OrbitAnalysis analyseOrbit(const AnalysisRequest& request, const AnalysisProgress& progress)
{
    const orbit::WeightTable weight = request.map.weight;
    const orbit::MapScalars scalars = request.map.scalars;
    orbit::FaultWatch faults(request.map.start);
    LyapunovSpectrum spectrum;
    CountedStates figures(request);
    // The walk carries the tangent vectors, the slowest chain of a step;
    // everything else is done beside it.
    parallel::BlockRelay<orbit::Point3> states([&](std::span<const orbit::Point3> noted) { figures.take(noted); });

    orbit::Point3 state = request.map.start;
    // One step of the map and its tangent vectors; the map's faults are
    // watched here, the projection's beside.
    const auto advance = [&](std::int64_t step) {
        const orbit::StepWithJacobian next = orbit::mapstepAndJacobian(state, weight, scalars);
        state = next.next;
        spectrum.advance(next.derivative);
        faults.check(step, state, orbit::TwipsPoint{});
    };
    const orbit::ViewTurns turns = orbit::turnsOf(request.view);
    try {
        std::int64_t done = 0;
        orbit::walkLoop(
            done, request.steps, request.skip, chunk,
            [&](std::int64_t step) {
                advance(step);
                // No figure takes the skipped points: they are projected
                // here, to watch their arithmetic.
                faults.check(step, state, orbit::projectPoint(state, request.view, turns));
                if (step == request.skip)
                    spectrum.restartSums();
            },
            [&](std::int64_t step) {
                advance(step);
                states.add(state);
            },
            [&](std::int64_t stepsDone) {
                figures.throwIfFault();
                if (progress)
                    progress(stepsDone, request.steps);
            });
    } catch (const orbit::RuntimeFault&) {
        // A projection's fault, of an earlier step, is named first.
        states.takeAll();
        figures.throwIfFault();
        throw;
    }
    states.takeAll();
    figures.throwIfFault();

    OrbitAnalysis analysis;
    analysis.steps = request.steps;
    analysis.skip = request.skip;
    analysis.exponents = spectrum.exponents();
    analysis.meanLogDeterminant = spectrum.meanLogDeterminant();
    analysis.kaplanYorke = kaplanYorkeDimension(analysis.exponents);
    figures.into(analysis);
    analysis.finalState = state;
    analysis.map = request.map;
    return analysis;
}

} // namespace analysis
