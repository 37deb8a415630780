#pragma once

#include "camerapath.h"

#include "render/indexedframe.h"
#include "render/request.h"

#include "picture/image.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace animate {

// An animation of the orbit: `frames` pictures of `start`, frame k (1 to
// frames) turned from its view by k / frames of each turn, or with
// `grow` showing the first ceil(k x steps / frames) steps of the orbit.
struct AnimationRequest {
    render::RenderRequest start;
    int frames = 2;
    // Degrees over the whole animation: a turntable of 360 loops, its
    // last frame the view of its start.
    double theta = 0;
    double phi = 0;
    double rho = 0;
    bool grow = false;
    // Where given, frame k is the path's at k, not a turn of the start.
    std::shared_ptr<const CameraPath> path;
    // Each frame the coverage of this many sub-frames, from it towards the
    // next: sub-frame j of frame k at k + j / blur (motionblur.h); a
    // density frame's the sum of their counts, shaded once.
    int blur = 1;
    // The frames made, first to last: all of them, or a share of a split.
    int first = 1;
    int last = 2;
    int threads = 0; // 0: one for each core
    // The memory the frames may take: 0, no limit (then as much as the
    // strip renderer gives its bands).
    std::size_t memory = 0;

    static constexpr int mostFrames = 100'000;
};

// The picture of frame k: a request that --render makes as it stands.
// Where the start fits, every frame has one scale and place, found by
// fitanimation().
render::RenderRequest frameOf(const AnimationRequest& animation, int k);
// The same between frames, at `position` (k + j / blur for a sub-frame):
// the share of the turn position / frames, or the path at `position`. At a
// whole position, frameOf's request.
render::RenderRequest frameAt(const AnimationRequest& animation, double position);

// Told each frame, in order, as it is made; what it throws calls the
// animation off and comes out of makeAnimation. It may hand the frame to
// another thread.
using FrameTaker = std::function<void(int k, const render::RenderRequest& request, picture::Image picture)>;

// Told how many frames are made, of how many.
using FrameProgress = std::function<void(int done, int frames)>;

// Called now and then on any thread while the animation is made, at least
// every million steps of every walk; what it throws calls the animation
// off and comes out of makeAnimation.
using FrameCheck = std::function<void()>;

// How many frames are in hand at once, each made on a thread of its own:
// the threads asked for (or the cores), as many as the memory holds while
// each is drawn and then written, and no more than the frames. Throws
// orbitplot::OutOfMemory where not even one frame fits the memory.
int framesAtOnce(const AnimationRequest& animation);

// A frame as it is handed to be written: where they were asked for and the
// frame allows, its pixels as palette indices, else its picture.
struct MadeFrame {
    picture::Image picture;                                 // null where indexed
    const render::IndexedFrame* indexed = nullptr; // valid until the writer returns
    // Throws orbitplot::Interrupted once another frame has failed: for a
    // writer that waits for the frames before it, one of which may never
    // come.
    std::function<void()> othersFailed;
};

// Told each frame on the thread that made it, as soon as it is made: up to
// framesAtOnce() at once, in no set order. What it throws calls the
// animation off and comes out of writeAnimation.
using FrameWriter = std::function<void(int k, const render::RenderRequest& request, MadeFrame& frame)>;

// Makes the frames as makeAnimation() does, each written by write() on the
// thread that made it, the threads kept for the whole animation; with
// `indexed`, as palette indices where render::IndexedFrame suits the
// frame. progress() is told in the frames' order. An orbit too long to
// keep has its frames written on this thread, in order.
void writeAnimation(const AnimationRequest& animation, bool indexed, const FrameWriter& write,
                    const FrameProgress& progress = {}, const FrameCheck& check = {});

// Makes the frames from `first` to `last`: the orbit walked once, its
// states kept, each frame projected from them on every core. With --fit,
// one fit for the whole animation: the union of all its frames' bounds
// (of every frame, not only those made, so that a split animation's parts
// fit alike). An orbit too long to keep is walked for each frame.
// Throws orbit::RuntimeFault or orbitplot::OutOfMemory.
void makeAnimation(const AnimationRequest& animation, const FrameTaker& take, const FrameProgress& progress = {},
                   const FrameCheck& check = {});

} // namespace animate
