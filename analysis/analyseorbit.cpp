#include "analyseorbit.h"

#include "lyapunovspectrum.h"
#include "repeatcheck.h"

#include "canvas/pixelgrid.h"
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
class litpixels {
public:
    litpixels() : lit(std::size_t(frame.width) * frame.height, 0) {}

    void light(orbit::twipspoint at)
    {
        const QPoint pixel = grid.pixelAt(at.x, at.y);
        if (unsigned(pixel.x()) < unsigned(frame.width) && unsigned(pixel.y()) < unsigned(frame.height))
            lit[std::size_t(pixel.y()) * frame.width + pixel.x()] = 1;
    }

    std::int64_t count() const { return std::count(lit.begin(), lit.end(), 1); }

private:
    static constexpr canvas::Frame frame = canvas::windowFrame;
    canvas::PixelGrid grid{QPoint(0, frame.top)};
    // A byte a pixel: a plain store, where a bit would be read, changed and
    // written back.
    std::vector<std::uint8_t> lit;
};

// Bounds and sums of the three coordinates and of the steps on the right
// wing. The sums of a chunk of steps are added to the whole at its end, so
// that a long orbit's means do not lose their last digits.
class statefigures {
public:
    void add(const orbit::point3& s)
    {
        least = {std::min(least[0], s.x), std::min(least[1], s.y), std::min(least[2], s.z)};
        most = {std::max(most[0], s.x), std::max(most[1], s.y), std::max(most[2], s.z)};
        chunk[0] += s.x;
        chunk[1] += s.y;
        chunk[2] += s.z;
        rightwing += s.x > 0;
    }

    void endchunk()
    {
        for (int i = 0; i < 3; ++i) {
            total[i] += chunk[i];
            chunk[i] = 0;
        }
    }

    void into(orbitanalysis& analysis, std::int64_t count) const
    {
        for (int i = 0; i < 3; ++i)
            analysis.axes[i] = {least[i], most[i], total[i] / double(count)};
        analysis.positivexshare = double(rightwing) / double(count);
    }

private:
    static constexpr double infinity = std::numeric_limits<double>::infinity();
    std::array<double, 3> least{infinity, infinity, infinity};
    std::array<double, 3> most{-infinity, -infinity, -infinity};
    std::array<double, 3> chunk{};
    std::array<double, 3> total{};
    std::int64_t rightwing = 0;
};

constexpr std::int64_t chunk = std::int64_t(1) << 20;

// What is asked of each counted step's state but its spectrum: its
// figures, its point and pixel, whether it came back, and the sample of
// states for the correlation dimension. Taken in order, on a thread of its
// own, which watches its own arithmetic: a thread's floating-point flags
// are its own.
class statesfigures {
public:
    statesfigures(const analysisrequest& request)
        : view(request.view), turns(orbit::turnsof(view)), skip(request.skip),
          stride(std::max<std::int64_t>(1, (request.steps - skip) / orbitanalysis::correlationsample)),
          untilsample(stride)
    {
        sample.reserve(std::size_t(std::min(request.steps - skip, orbitanalysis::correlationsample)));
    }

    void take(std::span<const orbit::point3> states)
    {
        if (fault.load(std::memory_order_relaxed))
            return;
        try {
            if (!faults)
                faults.emplace();
            for (const orbit::point3& state : states) {
                ++taken;
                const orbit::twipspoint at = orbit::projectpoint(state, view, turns);
                faults->check(skip + taken, state, at);
                figures.add(state);
                pixels.light(at);
                repeats.look(state, taken);
                if (--untilsample == 0) [[unlikely]] {
                    untilsample = stride;
                    if (std::int64_t(sample.size()) < orbitanalysis::correlationsample)
                        sample.push_back(state);
                }
            }
            figures.endchunk();
        } catch (const orbit::runtimefault& found) {
            faultmessage = found.what();
            fault.store(true, std::memory_order_release);
        }
    }

    // Throws the fault found in a projection, if any.
    void throwiffault() const
    {
        if (fault.load(std::memory_order_acquire)) [[unlikely]]
            throw orbit::runtimefault(faultmessage);
    }

    void into(orbitanalysis& analysis) const
    {
        figures.into(analysis, taken);
        analysis.correlation = correlationdimension(sample);
        analysis.litpixels = pixels.count();
        analysis.period = repeats.period();
        analysis.periodic = analysis.period > 0;
    }

private:
    const orbit::viewfields view;
    const orbit::viewturns turns;
    const std::int64_t skip;
    std::optional<orbit::faultwatch> faults; // made on the thread that takes the states
    std::atomic<bool> fault = false;
    std::string faultmessage; // written before `fault`
    statefigures figures;
    litpixels pixels;
    repeatcheck repeats;
    std::int64_t taken = 0;
    std::vector<orbit::point3> sample;
    const std::int64_t stride;
    std::int64_t untilsample;
};

} // namespace

orbitanalysis analyseorbit(const analysisrequest& request, const analysisprogress& progress)
{
    const orbit::weighttable weight = orbit::butterflyweights();
    orbit::faultwatch faults;
    lyapunovspectrum spectrum;
    statesfigures figures(request);
    // The walk carries the tangent vectors, the slowest chain of a step;
    // everything else is done beside it.
    parallel::BlockRelay<orbit::point3> states([&](std::span<const orbit::point3> noted) { figures.take(noted); });

    orbit::point3 state;
    // One step of the map and its tangent vectors; the map's faults are
    // watched here, the projection's beside.
    const auto advance = [&](std::int64_t step) {
        const orbit::stepwithjacobian next = orbit::mapstepandjacobian(state, weight, orbit::zshift);
        state = next.next;
        spectrum.advance(next.derivative);
        faults.check(step, state, orbit::twipspoint{});
    };
    const orbit::viewturns turns = orbit::turnsof(request.view);
    try {
        std::int64_t done = 0;
        orbit::walkloop(
            done, request.steps, request.skip, chunk,
            [&](std::int64_t step) {
                advance(step);
                // No figure takes the skipped points: they are projected
                // here, to watch their arithmetic.
                faults.check(step, state, orbit::projectpoint(state, request.view, turns));
                if (step == request.skip)
                    spectrum.restartsums();
            },
            [&](std::int64_t step) {
                advance(step);
                states.add(state);
            },
            [&](std::int64_t stepsdone) {
                figures.throwiffault();
                if (progress)
                    progress(stepsdone, request.steps);
                return true;
            });
    } catch (const orbit::runtimefault&) {
        // A projection's fault, of an earlier step, is named first.
        states.takeAll();
        figures.throwiffault();
        throw;
    }
    states.takeAll();
    figures.throwiffault();

    orbitanalysis analysis;
    analysis.steps = request.steps;
    analysis.skip = request.skip;
    analysis.exponents = spectrum.exponents();
    analysis.meanlogdeterminant = spectrum.meanlogdeterminant();
    analysis.kaplanyorke = kaplanyorkedimension(analysis.exponents);
    figures.into(analysis);
    analysis.finalstate = state;
    return analysis;
}

} // namespace analysis
