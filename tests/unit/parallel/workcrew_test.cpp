#include "parallel/workcrew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace {

// Every task of every job is done once, job after job, by crews of any
// size; what a task throws comes out of its job, and the crew goes on.
TEST(WorkCrew, DoesEveryTaskOnceAndPassesOnWhatOneThrows)
{
    for (const int threads : {1, 3, 16}) {
        parallel::WorkCrew crew(threads);
        EXPECT_GE(crew.size(), 1);
        EXPECT_LE(crew.size(), threads);
        for (const int tasks : {0, 1, 5, 1000}) {
            std::vector<std::atomic<int>> done(static_cast<std::size_t>(tasks));
            crew.run(tasks, [&](int i) { ++done[std::size_t(i)]; });
            for (int i = 0; i < tasks; ++i)
                EXPECT_EQ(done[std::size_t(i)], 1) << threads << " threads, task " << i << " of " << tasks;
        }
        std::atomic<int> begun{0};
        EXPECT_THROW(crew.run(100,
                              [&](int i) {
                                  ++begun;
                                  if (i == 3)
                                      throw std::runtime_error("task 3");
                              }),
                     std::runtime_error);
        EXPECT_GE(begun, 4);
        std::atomic<int> after{0};
        crew.run(10, [&](int) { ++after; });
        EXPECT_EQ(after, 10);
    }
}

} // namespace
