#pragma once

#include "render/framemaker.h"
#include "render/placement.h"
#include "render/keptstates.h"

#include "render/request.h"

#include "picture/image.h"

#include <QObject>
#include <QString>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace explore {

// Makes the explorer's pictures on a thread of its own, so that the
// window's thread only shows them. The orbit is walked once, at the start,
// and its states kept; each picture is then projected from them on every
// core. The view is the worker's: the window asks for changes to it (a
// turn, a zoom, a fit), which are made in the order asked, all that are
// waiting at once, and then only the picture of the view they lead to is
// made. An orbit too long to keep is drawn afresh for each picture, and a
// newer change calls the drawing off at once. Fitting it takes a walk of
// its own for the bounds, kept for the view it was taken in: a resize, a
// zoom, a pan or another fit neither calls that walk off nor walks again;
// only a turn, which changes the bounds, does.
//
// Where no thread can be started for it (a limit on the user's processes
// or on memory), the caller's thread makes the pictures itself, from its
// event loop, and dispatches that loop's events as it walks and draws.
class FrameWorker {
public:
    struct Made {
        picture::Image picture;        // empty where it failed
        render::RenderRequest request; // what it shows: the view it was made of
        double seconds = 0;            // to make it
        QString failure;               // why there is none
    };
    // Called on the worker's thread.
    using Delivery = std::function<void(Made)>;
    // Which pass over the orbit a progress is of.
    enum class Pass {
        Keeping, // the walk whose states are kept
        Bounds,  // the walk of an orbit too long to keep, for the bounds that fit it
        Drawing, // the walk of an orbit too long to keep, drawn
    };
    // How far that pass has come, on the worker's thread.
    using Progress = std::function<void(Pass pass, std::int64_t done, std::int64_t steps)>;

    // Starts with the picture of `first`, fitted where `fit`, on up to
    // `threads` threads (0: one for each core).
    FrameWorker(const render::RenderRequest& first, bool fit, Delivery onFrame, Progress onProgress, int threads = 0);
    // Ends at once: the picture being made is called off where it can be.
    ~FrameWorker();
    FrameWorker(const FrameWorker&) = delete;
    FrameWorker& operator=(const FrameWorker&) = delete;

    // A change of the view, made on the worker's thread: the view as it
    // will be, from the view as it is.
    using Change = std::function<render::RenderRequest(const render::RenderRequest& now)>;
    void ask(Change changed);
    // The scale and pan that fill the picture with the orbit.
    void askFit();
    // The orbit of `map`, `steps` long with its first `skip` drawn nowhere,
    // walked anew and kept in place of the one shown, its first part shown
    // at once as a start's is; the view stays. A newer walk asked for calls
    // this one off.
    void askWalk(const orbit::MapParameters& map, std::int64_t steps, std::int64_t skip);
    // Calls off the picture being made, and makes no other.
    void stop();
    // While held (a drag), the worker and its crew wait for the next
    // change awake rather than asleep, so that its frame starts at once.
    void holdAwake(bool held);
    // Whether the pictures are made on the caller's thread.
    bool onCallersThread() const { return !m_worker.joinable(); }

private:
    struct Asked {
        Change changed; // or, empty, a fit
    };
    void work();
    // Makes what is asked on the caller's thread, until nothing is.
    void workHere();
    void scheduleHere();
    // On the caller's thread, its events now and then.
    void dispatchEvents();
    Made make();
    // The picture of an orbit too long to keep, shown as it grows.
    picture::Image growing(const render::RenderRequest& view, std::chrono::steady_clock::time_point start,
                           const render::RenderProgress& drawing);
    // Walks the orbit and keeps its states, showing the first part.
    void walk(std::chrono::steady_clock::time_point start);
    // `view` with `changes` made, for the first `upto` steps.
    render::RenderRequest changed(render::RenderRequest view, const std::vector<Asked>& changes, std::int64_t upto);
    // The bounds of the first `upto` steps of an orbit too long to keep, in
    // `view`: those walked last where the view's angles are the same.
    render::TwipsBounds longBounds(const render::RenderRequest& view, std::int64_t upto);

    std::int64_t m_steps;
    std::int64_t m_skip;
    Delivery m_deliver;
    Progress m_told;
    render::FrameMaker m_maker;
    std::optional<render::KeptStates> m_kept;
    struct WalkedBounds {
        double theta, phi, rho;
        std::int64_t upto;
        render::TwipsBounds bounds;
    };
    std::optional<WalkedBounds> m_walkedBounds; // the worker's
    render::RenderRequest m_current; // the worker's
    std::mutex m_guard;
    std::condition_variable m_wake;
    std::vector<Asked> m_pending; // guarded
    bool m_stopping = false;        // guarded
    std::atomic<long> m_asked{0};   // changes asked so far, read unguarded
    std::atomic<bool> m_held{false};
    struct Walk {
        orbit::MapParameters map;
        std::int64_t steps;
        std::int64_t skip;
    };
    std::optional<Walk> m_walkAsked; // guarded
    // Without a thread of its own: whether a picture is being made, and
    // when events were last dispatched.
    bool m_makingHere = false;
    std::chrono::steady_clock::time_point m_lastDispatch;
    QObject m_here; // the caller's thread, for what it is asked to make
    std::thread m_worker;           // last: it uses all of the above
};

} // namespace explore
