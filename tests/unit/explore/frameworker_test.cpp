#include "explore/frameworker.h"

#include "renderedpicture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

using explore::FrameWorker;

// A fitted orbit too long to keep is walked once for its bounds and once to
// be drawn, however often the window is sized and fitted again meanwhile (as
// a window manager sizes it while it is shown): the bounds of a view are
// walked once, and a resize or a fit does not call that walk off.
TEST(FrameWorker, FitsALongOrbitWithOneWalkOfItsBounds)
{
    constexpr std::int64_t steps = 60'000'000;
    std::mutex guard;
    std::condition_variable told;
    std::vector<std::pair<FrameWorker::Pass, std::int64_t>> passes; // guarded
    std::optional<FrameWorker::Made> whole;                          // guarded
    std::atomic<FrameWorker*> asked{nullptr};
    std::atomic<bool> resized{false};
    FrameWorker worker(
        {.steps = steps, .size = {320, 240}}, true,
        [&](FrameWorker::Made made) {
            const std::lock_guard lock(guard);
            if (made.request.steps == steps || !made.failure.isEmpty())
                whole = std::move(made);
            told.notify_all();
        },
        [&](FrameWorker::Pass pass, std::int64_t done, std::int64_t) {
            {
                const std::lock_guard lock(guard);
                passes.emplace_back(pass, done);
            }
            // Sized again, and fitted, halfway through the walk of the bounds.
            FrameWorker* const worked = asked.load();
            if (pass == FrameWorker::Pass::Bounds && done >= steps / 2 && worked && !resized.exchange(true))
                for (const int width : {400, 480, 560}) {
                    worked->ask([width](render::RenderRequest now) {
                        now.size = {width, 300};
                        return now;
                    });
                    worked->askFit();
                }
        });
    asked = &worker;
    std::unique_lock lock(guard);
    ASSERT_TRUE(told.wait_for(lock, std::chrono::minutes(10), [&] { return whole.has_value(); }));
    ASSERT_TRUE(whole->failure.isEmpty()) << whole->failure.toStdString();
    EXPECT_TRUE(resized);
    EXPECT_EQ(testpicture::qSize(whole->request.size), QSize(560, 300));
    EXPECT_EQ(testpicture::qSize(whole->picture.size()), QSize(560, 300));
    // Each pass once: its steps never start again.
    std::vector<FrameWorker::Pass> order;
    std::int64_t last = -1;
    for (const auto& [pass, done] : passes) {
        if (order.empty() || order.back() != pass) {
            order.push_back(pass);
            last = -1;
        }
        EXPECT_GE(done, last) << "a pass started again";
        last = done;
    }
    EXPECT_EQ(order, (std::vector<FrameWorker::Pass>{FrameWorker::Pass::Bounds, FrameWorker::Pass::Drawing}));
}

} // namespace
