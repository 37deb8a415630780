// The explorer's search nearby apart from its dialog: the members that
// --search finds, a thumbnail each drawn as --search --render DIR/ draws
// it, on a thread of the search's own, which can be called off.

#include "window/nearbysearch.h"
#include "renderedpicture.h"

#include "parallel/workcrew.h"
#include "render/recipe.h"
#include "render/renderorbit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a search told at its end, waited for.
struct Ending {
    std::mutex lock;
    std::condition_variable told;
    bool ended = false;
    bool progressed = false;
    std::vector<window::NearbySearch::Found> found;
    QString failure;
    bool calledOff = false;
    int endings = 0;

    window::NearbySearch::Told progress()
    {
        return [this](std::int64_t done, std::int64_t all) {
            EXPECT_LE(done, all);
            const std::lock_guard held(lock);
            progressed = true;
            told.notify_all();
        };
    }
    window::NearbySearch::Ended end()
    {
        return [this](std::vector<window::NearbySearch::Found> members, QString why, bool off) {
            const std::lock_guard held(lock);
            found = std::move(members);
            failure = why;
            calledOff = off;
            ended = true;
            ++endings;
            told.notify_all();
        };
    }
    // Waits for `what`; a search that never tells fails the test rather
    // than hang it.
    bool waitFor(bool Ending::*what)
    {
        std::unique_lock held(lock);
        return told.wait_for(held, std::chrono::minutes(2), [&] { return this->*what; });
    }
};

TEST(NearbySearch, FindsTheMembersThatTheSearchFindsEachWithItsThumbnail)
{
    orbit::MapParameters map{};
    map.scalars.gain = 0.95;
    const scan::SearchRequest request = window::NearbySearch::around(map, 3);
    EXPECT_EQ(request.members, window::NearbySearch::members);
    EXPECT_EQ(request.seed, 3u);
    parallel::WorkCrew crew(2);
    const std::vector<scan::ChaoticMember> expected = scan::searchForChaos(request, crew);
    ASSERT_FALSE(expected.empty());

    Ending ending;
    {
        window::NearbySearch search(request, 3, ending.progress(), ending.end());
        ASSERT_TRUE(ending.waitFor(&Ending::ended));
    }
    EXPECT_EQ(ending.endings, 1);
    EXPECT_FALSE(ending.calledOff);
    EXPECT_TRUE(ending.failure.isEmpty()) << ending.failure.toStdString();
    ASSERT_EQ(ending.found.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const window::NearbySearch::Found& found = ending.found[k];
        EXPECT_EQ(found.member.index, expected[k].index);
        EXPECT_TRUE(found.member.map == expected[k].map);
        EXPECT_EQ(found.member.exponents, expected[k].exponents);
        const render::RenderRequest thumbnail = window::NearbySearch::thumbnailOf(found.member, request);
        EXPECT_EQ(found.thumbnail, testpicture::qImage(render::renderOrbit(thumbnail))) << "member " << found.member.index;
    }
}

// The options --search passes to the render of each thumbnail: --size
// 256x192 --fit --plain --density --colours magma, its steps and skip, the
// member's --set.
TEST(NearbySearch, DrawsAThumbnailAsTheSearchesRenderDoes)
{
    scan::SearchRequest request = window::NearbySearch::around({}, 1);
    scan::ChaoticMember member;
    member.map = scan::searchMember(request, 7);
    const std::vector<std::string> options = render::optionsOf(window::NearbySearch::thumbnailOf(member, request));
    const std::vector<std::string> expected{"--steps", "6000",    "--skip",    "1000",  "--view",    "0,0,0",
                               "--fit",   "--size",  "256x192",   "--plain", "--density", "--colours",
                               "magma",   "--shade", "log",       "--gamma", "1",         "--set"};
    ASSERT_EQ(options.size(), expected.size() + 1);
    EXPECT_EQ(std::vector<std::string>(options.begin(), options.begin() + std::ptrdiff_t(expected.size())), expected);
    EXPECT_NE(options.back().find("w11="), std::string::npos) << options.back();
}

// Called off, or ended, while it walks: told once that it was called off,
// with nothing found, and its thread ended with it.
TEST(NearbySearch, CalledOffOrEndedWhileItWalksTellsSoAndFindsNothing)
{
    scan::SearchRequest request = window::NearbySearch::around({}, 1);
    request.members = 10'000'000;
    request.steps = 100'000;
    for (const bool ended : {false, true}) {
        Ending ending;
        {
            std::optional<window::NearbySearch> search;
            search.emplace(request, 2, ending.progress(), ending.end());
            ASSERT_TRUE(ending.waitFor(&Ending::progressed));
            if (ended) {
                search.reset();
            } else {
                search->callOff();
                ASSERT_TRUE(ending.waitFor(&Ending::ended));
            }
        }
        EXPECT_EQ(ending.endings, 1);
        EXPECT_TRUE(ending.calledOff);
        EXPECT_TRUE(ending.found.empty());
        EXPECT_TRUE(ending.failure.isEmpty());
    }
}

} // namespace
