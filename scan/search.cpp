/*
 * Tries many small variations of a map and keeps those whose orbits look chaotic. searchForChaos()
 * deals out blocks of member indices to the crew; for each, walkMember() has searchMember() build
 * the parameters, walks the orbit and returns nothing as soon as a test rules it out. Survivors go
 * into one vector under a mutex and are sorted at the end, so that thread timing does not show in
 * the result.
 */
#include "search.h"

#include "lyapunovmap.h"

#include "parallel/workcrew.h"

// Header only, and free of Qt: the spectrum and the repeat check of
// --analyse.
#include "analysis/lyapunovspectrum.h"
#include "analysis/repeatcheck.h"

#include "orbit/faultwatch.h"
#include "orbit/jacobian.h"
#include "orbit/runtimefault.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <optional>
#include <thread>

namespace scan {

namespace {

// SplitMix64: a whole generator in a few operations, each of its outputs
// the same on every machine.
std::uint64_t splitMix(std::uint64_t& state)
{
    // Advances the caller's state as well, so successive calls give successive outputs; the
    // unsigned arithmetic wraps by design.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

std::optional<ChaoticMember> walkMember(const SearchRequest& request, std::int64_t k)
{
    ChaoticMember member;
    member.index = k;
    member.map = searchMember(request, k);
    const orbit::WeightTable weight = member.map.weight;
    const orbit::MapScalars scalars = member.map.scalars;
    orbit::FaultWatch faults(member.map.start);
    analysis::LyapunovSpectrum spectrum;
    analysis::RepeatCheck repeats;
    orbit::Point3 state = member.map.start;
    try {
        for (std::int64_t step = 1; step <= request.steps; ++step) {
            const orbit::StepWithJacobian next = orbit::mapstepAndJacobian(state, weight, scalars);
            state = next.next;
            spectrum.advance(next.derivative);
            faults.check(step, state, orbit::TwipsPoint{});
            // Drops what the sums gathered while the orbit settled. With skip 0 this never
            // matches, and there is nothing to drop.
            if (step == request.skip)
                spectrum.restartSums();
            if (step > request.skip)
                repeats.look(state, step - request.skip);
            // The low ten bits are zero only at steps 1024, 2048 and so on, which spares the other
            // steps the comparison.
            if ((step & 1023) == 0 &&
                !(std::max(std::max(std::abs(state.x), std::abs(state.y)), std::abs(state.z)) < escapeBound))
                return std::nullopt;
        }
    } catch (const orbit::RuntimeFault&) {
        return std::nullopt;
    }
    if (repeats.period() > 0)
        return std::nullopt;
    member.exponents = spectrum.exponents();
    // Infinity would pass the test for a positive exponent, so finiteness is asked for as well.
    if (!std::isfinite(member.exponents[0]) || !(member.exponents[0] > 0))
        return std::nullopt;
    member.kaplanYorke = analysis::kaplanYorkeDimension(member.exponents);
    return member;
}

} // namespace

orbit::MapParameters searchMember(const SearchRequest& request, std::int64_t k)
{
    std::uint64_t state = request.seed;
    // The seed is mixed once before k enters; as k is combined by exclusive or, different members
    // start their generators from different states.
    std::uint64_t mixed = splitMix(state) ^ std::uint64_t(k);
    orbit::MapParameters map = request.map;
    for (std::size_t p = 0; p < orbit::parameterNames.size(); ++p) {
        // The top 53 bits fit a double exactly, so u stays below 1.
        const double u = double(splitMix(mixed) >> 11) * 0x1p-53;
        double& value = orbit::parameterAt(map, p);
        // With spread 0.05 and u 0.75, a value of 2 becomes 2 x (1 + 0.05 x 0.5) = 2.05. A
        // parameter of zero stays zero. Draws follow the order of the parameters, so changing that
        // order changes every member.
        value = value * (1 + request.spread * (2 * u - 1));
    }
    return map;
}

std::vector<ChaoticMember> searchForChaos(const SearchRequest& request, parallel::WorkCrew& crew,
                                          const ScanProgress& progress)
{
    std::vector<ChaoticMember> found;
    std::mutex guard;
    std::atomic<std::int64_t> done = 0;
    const std::thread::id caller = std::this_thread::get_id();
    // A task a block of members, so that a search of millions hands out
    // thousands of tasks.
    constexpr std::int64_t block = 16;
    // Rounded up: 33 members make 3 blocks, the last holding member 32 alone, where the loop's
    // min() stops it.
    const std::int64_t blocks = (request.members + block - 1) / block;
    crew.run(int(blocks), [&](int b) {
        for (std::int64_t k = std::int64_t(b) * block; k < std::min(request.members, std::int64_t(b + 1) * block);
             ++k) {
            if (progress.check)
                progress.check();
            if (auto member = walkMember(request, k)) {
                // Held for the push only; the walk itself runs unlocked.
                const std::lock_guard<std::mutex> hold(guard);
                found.push_back(std::move(*member));
            }
            const std::int64_t now = done.fetch_add(1, std::memory_order_relaxed) + 1;
            if (progress.told && std::this_thread::get_id() == caller)
                progress.told(now, request.members);
        }
    });
    if (progress.told)
        progress.told(request.members, request.members);
    // Members arrive in the order their walks end. Indices are distinct, so the sort need not be
    // stable.
    std::sort(found.begin(), found.end(),
              [](const ChaoticMember& a, const ChaoticMember& b) { return a.index < b.index; });
    return found;
}

} // namespace scan
