#include "animation.h"

#include "explore/framemaker.h"
#include "explore/keptstates.h"
#include "explore/navigation.h"

#include "render/drawwalk.h"

#include <cmath>
#include <optional>

namespace animate {

namespace {

// The share of the animation at frame k, as exactly as a double holds it.
double shareat(const animationrequest& animation, int k)
{
    return double(k) / double(animation.frames);
}

// The steps frame k draws: all of them, or growing, ceil(k x steps / frames),
// in integers.
std::int64_t stepsat(const animationrequest& animation, int k)
{
    const std::int64_t steps = animation.start.steps;
    if (!animation.grow)
        return steps;
    // k x steps may pass 2^63 only for k and steps beyond what is taken.
    const __int128 product = __int128(k) * steps;
    return std::int64_t((product + animation.frames - 1) / animation.frames);
}

} // namespace

render::renderrequest frameof(const animationrequest& animation, int k)
{
    render::renderrequest frame = animation.start;
    const double share = shareat(animation, k);
    frame.theta = animation.start.theta + animation.theta * share;
    frame.phi = animation.start.phi + animation.phi * share;
    frame.rho = animation.start.rho + animation.rho * share;
    frame.steps = stepsat(animation, k);
    frame.skip = std::min(frame.skip, frame.steps);
    return frame;
}

void makeanimation(const animationrequest& animation, const frametaker& take, const frameprogress& progress)
{
    const render::renderrequest& start = animation.start;
    const std::int64_t drawn = start.steps - std::min(start.skip, start.steps);
    std::optional<explore::keptstates> kept;
    explore::framemaker maker(animation.threads);
    if (drawn <= explore::keptstates::mostkept) {
        kept.emplace(start.steps, start.skip);
        kept->walkto(start.steps, [](std::int64_t) { return true; });
    }
    // One fit for all frames: the union of their bounds.
    std::optional<render::renderrequest> fitted;
    if (start.fit) {
        render::twipsbounds all;
        const auto add = [&](const render::twipsbounds& bounds) {
            if (!bounds.found)
                return;
            if (!all.found) {
                all = bounds;
                return;
            }
            all.left = std::min(all.left, bounds.left);
            all.right = std::max(all.right, bounds.right);
            all.top = std::min(all.top, bounds.top);
            all.bottom = std::max(all.bottom, bounds.bottom);
        };
        // A growing orbit's last frame holds all the others' points.
        const int firstview = animation.grow && animation.theta == 0 && animation.phi == 0 && animation.rho == 0
                                  ? animation.frames
                                  : 1;
        for (int k = firstview; k <= animation.frames; ++k) {
            const render::renderrequest frame = frameof(animation, k);
            add(kept ? maker.bounds(frame, *kept)
                     : render::boundswalk(frame.steps, frame.skip, render::viewof(frame)));
        }
        render::renderrequest place = start;
        place.fit = false;
        fitted = explore::fittedto(place, all);
    }
    for (int k = animation.first; k <= animation.last; ++k) {
        render::renderrequest frame = frameof(animation, k);
        if (fitted) {
            frame.fit = false;
            frame.scale = fitted->scale;
            frame.pan = fitted->pan;
            frame.size = fitted->size;
        }
        take(k, frame, kept ? maker.frame(frame, *kept) : render::renderorbit(frame));
        if (progress)
            progress(k - animation.first + 1, animation.last - animation.first + 1);
    }
}

} // namespace animate
