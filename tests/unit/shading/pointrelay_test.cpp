#include "shading/pointrelay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every point noted reaches the other side, once and in order, across
// many handovers and a last block that is not full.
TEST(PointRelay, TakesEveryPointInTheOrderNoted)
{
    std::vector<orbit::TwipsPoint> taken;
    constexpr int points = 100'003;
    {
        shading::PointRelay relay([&](std::span<const orbit::TwipsPoint> block) {
            taken.insert(taken.end(), block.begin(), block.end());
        });
        for (int i = 0; i < points; ++i)
            relay.add({float(i), float(-i)});
        relay.takeAll();
        ASSERT_EQ(taken.size(), std::size_t(points));
        relay.add({1, 2}); // noted after, and never handed over
    }
    for (int i = 0; i < points; ++i)
        ASSERT_EQ(taken[std::size_t(i)], (orbit::TwipsPoint{float(i), float(-i)})) << i;
}

} // namespace
