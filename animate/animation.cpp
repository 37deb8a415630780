#include "animation.h"

#include "render/framemaker.h"
#include "render/keptstates.h"
#include "render/navigation.h"

#include "render/drawwalk.h"
#include "render/finishing.h"
#include "render/strips.h"
#include "render/plan.h"
#include "render/progressivepicture.h"
#include "render/renderorbit.h"
#include "render/summeddensity.h"

#include "motionblur.h"

#include "parallel/framecrew.h"
#include "parallel/threadcount.h"
#include "parallel/workcrew.h"

#include "orbit/resumablewalk.h"
#include "orbit/standardview.h"

#include "errors/errors.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace animate {

namespace {

// The share of the animation at frame k, as exactly as a double holds it.
double shareAt(const AnimationRequest& animation, int k)
{
    return double(k) / double(animation.frames);
}

// GCC's and Clang's 128-bit integer, which ISO C++ does not have.
__extension__ typedef __int128 wideInt;

// The steps frame k draws: all of them, or growing, ceil(k x steps / frames),
// in integers.
std::int64_t stepsAt(const AnimationRequest& animation, int k)
{
    const std::int64_t steps = animation.start.steps;
    if (!animation.grow)
        return steps;
    // k x steps may pass 2^63 only for k and steps beyond what is taken.
    const wideInt product = wideInt(k) * steps;
    return std::int64_t((product + animation.frames - 1) / animation.frames);
}

} // namespace

render::RenderRequest frameAt(const AnimationRequest& animation, double position)
{
    if (animation.path) {
        render::RenderRequest frame = pathFrame(*animation.path, animation.start, position);
        frame.skip = render::Plan(frame).skipped;
        return frame;
    }
    render::RenderRequest frame = animation.start;
    const double share = position / double(animation.frames);
    frame.theta = animation.start.theta + animation.theta * share;
    frame.phi = animation.start.phi + animation.phi * share;
    frame.rho = animation.start.rho + animation.rho * share;
    frame.skip = render::Plan(frame).skipped;
    return frame;
}

render::RenderRequest frameOf(const AnimationRequest& animation, int k)
{
    if (animation.path)
        return frameAt(animation, double(k));
    render::RenderRequest frame = animation.start;
    const double share = shareAt(animation, k);
    frame.theta = animation.start.theta + animation.theta * share;
    frame.phi = animation.start.phi + animation.phi * share;
    frame.rho = animation.start.rho + animation.rho * share;
    frame.steps = stepsAt(animation, k);
    frame.skip = render::Plan(frame).skipped;
    return frame;
}

namespace {

// Each frame's thread has a frame maker of its own (one thread, no crew):
// a frame is too small a job to share out well over every core, and the
// frames are many. Beside it, the buffers of its frames made as palette
// indices, kept from frame to frame.
struct FrameThread {
    explicit FrameThread(std::shared_ptr<render::FrameMarksCache> marks) : indexed(std::move(marks)) {}

    render::FrameMaker maker{1};
    render::IndexedFrame indexed;
};

using Makers = parallel::FrameCrew<FrameThread>;

// The states walked a chunk at a time, when the orbit is too long to keep.
constexpr std::int64_t longChunk = std::int64_t(1) << 20;

// Whether the orbit's states are kept whole, and the bytes they take.
bool keepable(const render::Plan& start)
{
    return start.drawn <= render::KeptStates::mostKept;
}

std::size_t statesBytes(const render::Plan& start)
{
    return std::size_t(keepable(start) ? start.drawn : longChunk) * sizeof(orbit::Point3);
}

// The strip renderer's budget for the frames, from what the memory leaves
// beside the orbit's states.
// What the memory leaves the frames beside the orbit's states: 0, no
// limit.
std::size_t frameMemory(const AnimationRequest& animation, const render::Plan& start)
{
    const std::size_t memory = animation.memory;
    if (memory == 0)
        return 0;
    const std::size_t states = statesBytes(start);
    return memory > states ? memory - states : 1;
}

render::StripBudget frameBudget(const AnimationRequest& animation, const render::Plan& start)
{
    return render::stripBudgetWithin(frameMemory(animation, start));
}

// The frames of an orbit too long to keep: a crew of frames at a time,
// as many as a few hundred MiB of their maps hold, from one walk for all
// of them, each chunk of its states projected into every frame of the
// crew, the frames side by side.
template <class Requests>
void drawnLong(const AnimationRequest& animation, const render::Plan& start, const Requests& requestOf,
               const FrameTaker& take, const FrameProgress& progress, const FrameCheck& check, int threads)
{
    const render::RenderRequest sample = requestOf(animation.first);
    const std::size_t perFrame = std::max<std::size_t>(render::drawingBytes(sample), 1);
    const int atonce = int(std::clamp<std::size_t>(frameBudget(animation, start).bandBytes / perFrame, 1,
                                                   std::size_t(animation.last - animation.first + 1)));
    parallel::WorkCrew crew(threads);
    const int frames = animation.last - animation.first + 1;
    for (int first = animation.first; first <= animation.last; first += atonce) {
        const int count = std::min(atonce, animation.last - first + 1);
        std::vector<std::unique_ptr<render::ProgressivePicture>> pictures;
        std::int64_t steps = 0;
        for (int i = 0; i < count; ++i) {
            const render::RenderRequest frame = requestOf(first + i);
            steps = std::max(steps, frame.steps);
            pictures.push_back(std::make_unique<render::ProgressivePicture>(frame, false));
        }
        // The walk's states a chunk at a time, handed to every frame.
        std::vector<orbit::Point3> states;
        constexpr std::int64_t chunk = longChunk;
        states.reserve(std::size_t(chunk));
        std::int64_t chunkFirst = 1;
        orbit::ResumableWalk walk(orbit::standardView, 0, animation.start.map);
        walk.walkTo(
            steps, [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t) { states.push_back(state); },
            [&](std::int64_t done) {
                crew.run(count, [&](int i) { pictures[std::size_t(i)]->takeStates(states, chunkFirst); });
                states.clear();
                chunkFirst = done + 1;
                if (check)
                    check();
                if (progress)
                    progress(first - animation.first, frames);
            },
            chunk);
        for (int i = 0; i < count; ++i) {
            take(first + i, requestOf(first + i), pictures[std::size_t(i)]->picture());
            pictures[std::size_t(i)].reset();
            if (progress)
                progress(first + i - animation.first + 1, frames);
        }
    }
}

// As framesAtOnce() below, for the planned first frame.
int framesAtOnce(const AnimationRequest& animation, const render::Plan& plan)
{
    const render::RenderRequest& start = plan.request;
    const render::StripBudget budget = frameBudget(animation, plan);
    // A frame is drawn, then kept until its turn to be written, and
    // written from a copy of its picture into its encoded bytes.
    const picture::Size size = plan.size;
    const std::size_t picture = std::size_t(size.width()) * std::size_t(size.height()) * (start.depth == 16 ? 8 : 4);
    const std::size_t perFrame = render::drawingBytes(start) + 3 * picture;
    // Under a limit, one frame at least, with a stack for its thread and
    // one for its writer's, and room for the writer's own; else the
    // animation is not begun.
    constexpr std::size_t mib = std::size_t(1) << 20;
    if (const std::size_t memory = frameMemory(animation, plan); memory > 0 && perFrame + 32 * mib > memory)
        throw orbitplot::OutOfMemory("for frames of " + std::to_string(size.width()) + " x " +
                                         std::to_string(size.height()) + " pixels",
                                     perFrame + 32 * mib);
    int threads = animation.threads > 0 ? animation.threads : std::max(1, parallel::idealThreadCount());
    // Under a limit, no more threads than their stacks leave room for.
    if (budget.threads > 0)
        threads = std::min(threads, budget.threads);
    const std::size_t held = budget.bandBytes / std::max<std::size_t>(perFrame, 1);
    const int frames = animation.last - animation.first + 1;
    return int(std::clamp<std::size_t>(std::min({std::size_t(threads), held, std::size_t(frames)}), 1,
                                       std::size_t(frames)));
}

} // namespace

int framesAtOnce(const AnimationRequest& animation)
{
    return framesAtOnce(animation, render::Plan(animation.start));
}

namespace {

// How the frames go: each picture handed on in order on the caller's
// thread, or each frame written on the thread that made it.
struct FrameOutput {
    const FrameTaker* take = nullptr;
    const FrameWriter* write = nullptr;
    bool indexed = false;
};

void makeFrames(const AnimationRequest& animation, const FrameOutput& output, const FrameProgress& progress,
                const FrameCheck& check)
{
    const render::Plan plan(animation.start);
    const render::RenderRequest& start = plan.request;
    const auto marks = std::make_shared<render::FrameMarksCache>();
    // Before any other thread and any large allocation.
    Makers crew(framesAtOnce(animation, plan), [&] { return std::make_unique<FrameThread>(marks); }, check);
    // The frames' letters of "end" before their states and pictures, where
    // their scale is known; a fitted one's, once it is found.
    render::readyText(start);
    std::optional<render::KeptStates> kept;
    // A path through the map's family walks each frame's own orbit.
    const bool eachWalked = animation.path && animation.path->movesMap;
    if (keepable(plan) && !eachWalked) {
        kept.emplace(start.steps, start.skip, start.map);
        kept->walkTo(start.steps, [&](std::int64_t) {
            if (check)
                check();
        });
    }
    // One fit for all frames: the union of their bounds.
    std::optional<render::RenderRequest> fitted;
    if (start.fit) {
        render::TwipsBounds all;
        const auto add = [&](int, const render::TwipsBounds& bounds) {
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
        const bool turning = animation.theta != 0 || animation.phi != 0 || animation.rho != 0;
        crew.run<render::TwipsBounds>(
            animation.grow && !turning ? animation.frames : 1, animation.frames,
            [&](FrameThread& thread, int k) {
                const render::Plan frame(frameOf(animation, k));
                return kept ? thread.maker.bounds(frame.request, *kept)
                            : render::boundsWalk(frame.request.steps, frame.request.skip, frame.view, frame.request.map,
                                                 [&](std::int64_t, std::int64_t) {
                                                     if (check)
                                                         check();
                                                 });
            },
            add, check);
        render::RenderRequest place = start;
        place.fit = false;
        fitted = render::fittedTo(place, all);
        render::readyText(*fitted);
    }
    const auto placed = [&](render::RenderRequest frame) {
        if (fitted) {
            frame.fit = false;
            frame.scale = fitted->scale;
            frame.pan = fitted->pan;
            frame.size = fitted->size;
        }
        return frame;
    };
    const auto requestOf = [&](int k) { return placed(frameOf(animation, k)); };
    const int frames = animation.last - animation.first + 1;
    // Each frame's picture, from the kept states or its own walk.
    const auto oneOf = [&](FrameThread& thread, const render::RenderRequest& request) {
        if (kept)
            return thread.maker.frame(request, *kept, check);
        return render::renderOrbit(request, [&](std::int64_t, std::int64_t) {
            if (check)
                check();
        });
    };
    // A blurred frame's sub-frames, each as a frame is made, then covered.
    const auto pictureOf = [&](FrameThread& thread, int k, const render::RenderRequest& request) {
        // A density frame's sub-frames counted into one map, summed.
        if (animation.blur > 1 && request.density) {
            std::vector<render::RenderRequest> views{request};
            for (int j = 1; j < animation.blur; ++j)
                views.push_back(placed(frameAt(animation, double(k) + double(j) / double(animation.blur))));
            return render::renderSummedDensity(views, [&](std::int64_t, std::int64_t) {
                if (check)
                    check();
            });
        }
        picture::Image made = oneOf(thread, request);
        for (int j = 1; j < animation.blur; ++j) {
            const double position = double(k) + double(j) / double(animation.blur);
            coverWith(made, oneOf(thread, placed(frameAt(animation, position))), request);
        }
        return made;
    };
    if (!kept && !eachWalked && animation.blur == 1) {
        const FrameTaker written = [&](int k, const render::RenderRequest& request, picture::Image picture) {
            MadeFrame made;
            made.picture = std::move(picture);
            // One frame at a time: none fails while another waits.
            made.othersFailed = [] {};
            (*output.write)(k, request, made);
        };
        drawnLong(animation, plan, requestOf, output.take ? *output.take : written, progress, check, crew.size());
        return;
    }
    if (output.take) {
        crew.run<picture::Image>(
            animation.first, animation.last,
            [&](FrameThread& thread, int k) { return pictureOf(thread, k, requestOf(k)); },
            [&](int k, picture::Image picture) {
                (*output.take)(k, requestOf(k), std::move(picture));
                if (progress)
                    progress(k - animation.first + 1, frames);
            },
            check);
        return;
    }
    // The first failure of any frame is what comes out, not that of a
    // writer that gave up waiting for it.
    std::mutex failing;
    std::exception_ptr firstFailure;
    std::atomic<bool> failed = false;
    const auto fail = [&] {
        {
            const std::lock_guard lock(failing);
            if (!firstFailure)
                firstFailure = std::current_exception();
        }
        failed = true;
    };
    const auto othersFailed = [&] {
        if (failed)
            throw orbitplot::Interrupted();
    };
    try {
        crew.run<bool>(
            animation.first, animation.last,
            [&](FrameThread& thread, int k) {
                try {
                    const render::RenderRequest request = requestOf(k);
                    MadeFrame made;
                    made.othersFailed = othersFailed;
                    if (kept && animation.blur == 1 && output.indexed && render::IndexedFrame::suits(request) &&
                        thread.indexed.make(request, *kept, check))
                        made.indexed = &thread.indexed;
                    else
                        made.picture = pictureOf(thread, k, request);
                    (*output.write)(k, request, made);
                } catch (...) {
                    fail();
                    throw;
                }
                return true;
            },
            [&](int k, bool) {
                try {
                    if (progress)
                        progress(k - animation.first + 1, frames);
                } catch (...) {
                    fail();
                    throw;
                }
            },
            check);
    } catch (...) {
        const std::lock_guard lock(failing);
        if (firstFailure)
            std::rethrow_exception(firstFailure);
        throw;
    }
}

} // namespace

void makeAnimation(const AnimationRequest& animation, const FrameTaker& take, const FrameProgress& progress,
                   const FrameCheck& check)
{
    makeFrames(animation, FrameOutput{.take = &take}, progress, check);
}

void writeAnimation(const AnimationRequest& animation, bool indexed, const FrameWriter& write,
                    const FrameProgress& progress, const FrameCheck& check)
{
    makeFrames(animation, FrameOutput{.write = &write, .indexed = indexed}, progress, check);
}

} // namespace animate
