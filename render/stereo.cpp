/*
 * Makes one picture from two views of the same orbit, and translates between layouts and their
 * names. renderStereo() splits the request through eyeOf() into two requests of one view, lets
 * bothEyes() work on them at the same time and hands the two images to stereoPicture(). With fit,
 * bothEyes() runs twice: first for each eye's bounds, from which fittedStereo() makes one shared
 * placement, then for the pictures. The two threads share only a stop flag and the first
 * exception, so a failure in one eye ends the other at its next progress call.
 */
#include "stereo.h"

#include "drawwalk.h"
#include "finishing.h"
#include "framemaker.h"
#include "keptstates.h"
#include "navigation.h"
#include "plan.h"
#include "renderorbit.h"
#include "strips.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace render {

namespace {

struct NamedLayout {
    std::string_view name;
    StereoLayout layout;
};

// Searched in both directions, by stereoName() and stereoNamed(); a layout without an entry here
// is named "none" and cannot be asked for by name.
constexpr NamedLayout layouts[] = {
    {"anaglyph", StereoLayout::Anaglyph}, {"side-by-side", StereoLayout::SideBySide}, {"cross", StereoLayout::Cross}};

} // namespace

TwipsBounds unionOf(const TwipsBounds& a, const TwipsBounds& b)
{
    // Bounds that found nothing must not take part, or their edges would stretch the union; if
    // neither found anything, the result has not either.
    if (!a.found)
        return b;
    if (!b.found)
        return a;
    TwipsBounds all = a;
    all.left = std::min(a.left, b.left);
    all.right = std::max(a.right, b.right);
    all.top = std::min(a.top, b.top);
    all.bottom = std::max(a.bottom, b.bottom);
    return all;
}

std::string_view stereoName(StereoLayout layout)
{
    for (const NamedLayout& each : layouts)
        if (each.layout == layout)
            return each.name;
    return "none";
}

std::optional<StereoLayout> stereoNamed(std::string_view name)
{
    for (const NamedLayout& each : layouts)
        if (each.name == name)
            return each.layout;
    return std::nullopt;
}

RenderRequest eyeOf(const RenderRequest& request, Eye eye)
{
    RenderRequest one = request;
    // Without this the eye's request would still be a stereo one, and renderOrbit() would send it
    // back to renderStereo() without end.
    one.stereo = {};
    // With theta 30 and an eye angle of 4, the left eye gets 28 and the right 32.
    const double half = request.stereo.eyeAngle / 2;
    one.theta = eye == Eye::Left ? request.theta - half : request.theta + half;
    return one;
}

picture::Image stereoPicture(const picture::Image& left, const picture::Image& right, StereoLayout layout)
{
    // Size and format are read from the left picture alone, and the right one's rows are read by
    // them, so the two must match.
    const int width = left.width();
    const int height = left.height();
    const picture::Format format = left.format();
    if (layout == StereoLayout::Anaglyph) {
        picture::Image made(width, height, format);
        const bool wide = left.depth() == 64;
        for (int y = 0; y < height; ++y) {
            if (wide) {
                const auto* l = reinterpret_cast<const picture::Rgba64*>(left.constScanLine(y));
                const auto* r = reinterpret_cast<const picture::Rgba64*>(right.constScanLine(y));
                auto* out = reinterpret_cast<picture::Rgba64*>(made.scanLine(y));
                for (int x = 0; x < width; ++x)
                    out[x] = {l[x].r, r[x].g, r[x].b, r[x].a};
            } else {
                const auto* l = reinterpret_cast<const picture::Rgb*>(left.constScanLine(y));
                const auto* r = reinterpret_cast<const picture::Rgb*>(right.constScanLine(y));
                auto* out = reinterpret_cast<picture::Rgb*>(made.scanLine(y));
                // Red lies in bits 16 to 23: the first mask keeps only that from the left eye, the
                // second everything else, alpha included, from the right.
                for (int x = 0; x < width; ++x)
                    out[x] = (l[x] & 0x00ff0000u) | (r[x] & 0xff00ffffu);
            }
        }
        return made;
    }
    picture::Image made(2 * width, height, format);
    const picture::Image& first = layout == StereoLayout::Cross ? right : left;
    const picture::Image& second = layout == StereoLayout::Cross ? left : right;
    // The bytes of one eye's pixels in a row, without any padding at its end: 1520 pixels of 32
    // bits are 6080 bytes.
    const std::size_t half = std::size_t(width) * std::size_t(left.depth() / 8);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = made.scanLine(y);
        std::memcpy(out, first.constScanLine(y), half);
        std::memcpy(out + half, second.constScanLine(y), half);
    }
    return made;
}

RenderRequest fittedStereo(const RenderRequest& request, const TwipsBounds& left, const TwipsBounds& right)
{
    // Fitted as one eye's picture, of one eye's size.
    RenderRequest fitted = fittedTo(eyeOf(request, Eye::Left), unionOf(left, right));
    // The request was fitted as the left eye's, so its theta is already turned. The original angle
    // and the stereo settings go back in, because eyeOf() will turn each eye again from here.
    fitted.theta = request.theta;
    fitted.stereo = request.stereo;
    return fitted;
}

namespace {

// Told by the eye whose walk was called off, or failed, to the other.
struct CalledOff {};

// Runs left() here, told `progress`, and right() on a thread of its own,
// each stopped through its progress once the other has failed; what the
// first of them to fail threw comes out.
template <class Result>
std::pair<Result, Result> bothEyes(const std::function<Result(const RenderProgress&)>& left,
                                   const RenderProgress& progress,
                                   const std::function<Result(const RenderProgress&)>& right)
{
    // Polled by both threads without the lock, hence atomic; the exception itself is guarded by
    // the mutex.
    std::atomic<bool> stopped = false;
    std::exception_ptr failure;
    std::mutex failing;
    const auto fail = [&] {
        const std::lock_guard lock(failing);
        // Only the first failure is kept. The flag is set after it, so whoever sees the flag and
        // throws CalledOff can be ignored: the real cause is already stored.
        if (!failure)
            failure = std::current_exception();
        stopped = true;
    };
    Result rightMade{};
    std::thread rightThread([&] {
        try {
            rightMade = right([&](std::int64_t, std::int64_t) {
                if (stopped)
                    throw CalledOff{};
            });
        } catch (const CalledOff&) {
        } catch (...) {
            fail();
        }
    });
    Result leftMade{};
    try {
        // The left eye's progress is the picture's: both walk alike.
        leftMade = left([&](std::int64_t done, std::int64_t steps) {
            if (stopped)
                throw CalledOff{};
            // An exception from the caller's progress is caught below like any fault of the left
            // walk, so it stops the right eye too.
            if (progress)
                progress(done, steps);
        });
    } catch (const CalledOff&) {
    } catch (...) {
        fail();
    }
    // Reached on every path, since the left eye's exceptions are caught above. The thread uses
    // this function's locals and must end before they do, and once it has, `failure` can be read
    // without the lock.
    rightThread.join();
    if (failure)
        std::rethrow_exception(failure);
    return {std::move(leftMade), std::move(rightMade)};
}

} // namespace

picture::Image renderStereo(const RenderRequest& request, const RenderProgress& progress)
{
    // Each eye walked on a thread of its own, at once: the walks are the
    // work, and one does not wait for the other.
    RenderRequest asked = request;
    // A fitted picture walks the orbit twice, so each walk counts for half. At 2000000 steps the
    // bounds take the progress to 1000000, and the drawing goes on from there.
    const int parts = request.fit ? 2 : 1;
    const auto part = [&](int done) -> RenderProgress {
        return [progress, done, parts](std::int64_t stepsDone, std::int64_t steps) {
            if (progress)
                progress((steps / parts) * done + stepsDone / parts, steps);
        };
    };
    if (request.fit) {
        const auto boundsOf = [&](Eye eye) {
            return [&request, eye](const RenderProgress& told) {
                // Planned from the eye's own request, so that the bounds belong to its turned
                // view.
                const Plan one(eyeOf(request, eye));
                return boundsWalk(one.request.steps, one.skipped, one.view, one.request.map, told);
            };
        };
        const auto [left, right] =
            bothEyes<TwipsBounds>(boundsOf(Eye::Left), part(0), boundsOf(Eye::Right));
        asked = fittedStereo(request, left, right);
    }
    readyText(eyeOf(asked, Eye::Left));
    const auto pictureOf = [&](Eye eye) {
        return [&asked, eye](const RenderProgress& told) { return renderOrbit(eyeOf(asked, eye), told); };
    };
    // The last part is number 1 after a fit and number 0 without one, so the progress ends at the
    // full steps either way.
    const auto [left, right] = bothEyes<picture::Image>(pictureOf(Eye::Left), part(parts - 1), pictureOf(Eye::Right));
    return stereoPicture(left, right, request.stereo.layout);
}

} // namespace render
