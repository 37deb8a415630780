#include "animation.h"

#include "explore/framemaker.h"
#include "explore/keptstates.h"
#include "explore/navigation.h"

#include "render/drawwalk.h"
#include "render/progressivepicture.h"
#include "render/workcrew.h"

#include "orbit/resumablewalk.h"
#include "orbit/standardview.h"

#include <QThread>

#include <cmath>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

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

namespace {

// Frames made side by side, a thread each, each with a frame maker of its
// own (one thread, no crew): a frame is too small a job to share out
// well over every core, and the frames are many.
class framepool {
public:
    explicit framepool(int threads) : threads(threads)
    {
        for (int i = 0; i < threads; ++i)
            idle.push_back(std::make_unique<explore::framemaker>(1));
    }

    // What job(maker) returns, made on a thread of its own with a maker
    // of the pool's.
    template <class result, class jobtype>
    std::future<result> run(jobtype job)
    {
        return std::async(std::launch::async | std::launch::deferred, [this, job = std::move(job)] {
            std::unique_ptr<explore::framemaker> maker = take();
            struct giveback {
                framepool& pool;
                std::unique_ptr<explore::framemaker>& maker;
                ~giveback() { pool.give(std::move(maker)); }
            } back{*this, maker};
            return job(*maker);
        });
    }

    int size() const { return threads; }

private:
    std::unique_ptr<explore::framemaker> take()
    {
        const std::lock_guard lock(guard);
        std::unique_ptr<explore::framemaker> maker = std::move(idle.back());
        idle.pop_back();
        return maker;
    }
    void give(std::unique_ptr<explore::framemaker> maker)
    {
        const std::lock_guard lock(guard);
        idle.push_back(std::move(maker));
    }

    int threads;
    std::mutex guard;
    std::vector<std::unique_ptr<explore::framemaker>> idle;
};

// Runs make(k) for k from first to last, as many at once as the pool has
// makers, and hands each result to use(k, result) in order, on this
// thread.
template <class result, class making, class using_>
void inorder(framepool& pool, int first, int last, making make, using_ use)
{
    std::deque<std::pair<int, std::future<result>>> inflight;
    const auto oldest = [&] {
        auto [k, made] = std::move(inflight.front());
        inflight.pop_front();
        use(k, made.get());
    };
    for (int k = first; k <= last; ++k) {
        inflight.emplace_back(k, pool.run<result>([&make, k](explore::framemaker& maker) { return make(maker, k); }));
        while (int(inflight.size()) >= pool.size())
            oldest();
    }
    while (!inflight.empty())
        oldest();
}

// The frames of an orbit too long to keep: a crew of frames at a time,
// as many as a few hundred MiB of their maps hold, from one walk for all
// of them, each chunk of its states projected into every frame of the
// crew, the frames side by side.
template <class requests>
void drawnlong(const animationrequest& animation, const requests& requestof, const frametaker& take,
               const frameprogress& progress, int threads)
{
    const render::renderrequest sample = requestof(animation.first);
    const QSize size = render::picturesize(sample);
    const std::size_t perframe = std::size_t(size.width()) * std::size_t(size.height()) *
                                 (sample.density && sample.style.by != render::colouring::visits ? 12 : 4);
    const int atonce = int(std::clamp<std::size_t>((std::size_t(512) << 20) / std::max<std::size_t>(perframe, 1), 1,
                                                   std::size_t(animation.last - animation.first + 1)));
    render::workcrew crew(threads);
    const int frames = animation.last - animation.first + 1;
    for (int first = animation.first; first <= animation.last; first += atonce) {
        const int count = std::min(atonce, animation.last - first + 1);
        std::vector<std::unique_ptr<render::progressivepicture>> pictures;
        std::int64_t steps = 0;
        for (int i = 0; i < count; ++i) {
            const render::renderrequest frame = requestof(first + i);
            steps = std::max(steps, frame.steps);
            pictures.push_back(std::make_unique<render::progressivepicture>(frame, false));
        }
        // The walk's states a chunk at a time, handed to every frame.
        std::vector<orbit::point3> states;
        constexpr std::int64_t chunk = std::int64_t(1) << 20;
        states.reserve(std::size_t(chunk));
        std::int64_t chunkfirst = 1;
        orbit::resumablewalk walk(orbit::standardview);
        walk.walkto(
            steps, [&](orbit::twipspoint, const orbit::point3& state, std::int64_t) { states.push_back(state); },
            [&](std::int64_t done) {
                crew.run(count, [&](int i) { pictures[std::size_t(i)]->takestates(states, chunkfirst); });
                states.clear();
                chunkfirst = done + 1;
                if (progress)
                    progress(first - animation.first, frames);
                return true;
            },
            chunk);
        for (int i = 0; i < count; ++i) {
            take(first + i, requestof(first + i), pictures[std::size_t(i)]->picture());
            pictures[std::size_t(i)].reset();
            if (progress)
                progress(first + i - animation.first + 1, frames);
        }
    }
}

} // namespace

void makeanimation(const animationrequest& animation, const frametaker& take, const frameprogress& progress)
{
    const render::renderrequest& start = animation.start;
    const std::int64_t drawn = start.steps - std::min(start.skip, start.steps);
    std::optional<explore::keptstates> kept;
    if (drawn <= explore::keptstates::mostkept) {
        kept.emplace(start.steps, start.skip);
        kept->walkto(start.steps, [](std::int64_t) { return true; });
    }
    framepool pool(animation.threads > 0 ? animation.threads : std::max(1, QThread::idealThreadCount()));
    // One fit for all frames: the union of their bounds.
    std::optional<render::renderrequest> fitted;
    if (start.fit) {
        render::twipsbounds all;
        const auto add = [&](int, const render::twipsbounds& bounds) {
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
        inorder<render::twipsbounds>(
            pool, animation.grow && !turning ? animation.frames : 1, animation.frames,
            [&](explore::framemaker& maker, int k) {
                const render::renderrequest frame = frameof(animation, k);
                return kept ? maker.bounds(frame, *kept)
                            : render::boundswalk(frame.steps, frame.skip, render::viewof(frame));
            },
            add);
        render::renderrequest place = start;
        place.fit = false;
        fitted = explore::fittedto(place, all);
    }
    const auto requestof = [&](int k) {
        render::renderrequest frame = frameof(animation, k);
        if (fitted) {
            frame.fit = false;
            frame.scale = fitted->scale;
            frame.pan = fitted->pan;
            frame.size = fitted->size;
        }
        return frame;
    };
    if (!kept) {
        drawnlong(animation, requestof, take, progress, pool.size());
        return;
    }
    inorder<QImage>(
        pool, animation.first, animation.last,
        [&](explore::framemaker& maker, int k) {
            const render::renderrequest frame = requestof(k);
            return kept ? maker.frame(frame, *kept) : render::renderorbit(frame);
        },
        [&](int k, QImage picture) {
            take(k, requestof(k), std::move(picture));
            if (progress)
                progress(k - animation.first + 1, animation.last - animation.first + 1);
        });
}

} // namespace animate
