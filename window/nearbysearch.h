#pragma once

#include "render/request.h"
#include "scan/search.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace window {

// The explorer's search nearby: --search around the map shown, on a thread
// of its own so that the window answers while it runs, with a thumbnail of
// each member found drawn as --search --render DIR/ draws it. It can be
// called off at any point; ending it calls it off and waits for it.
class NearbySearch {
public:
    // Members walked around the map, and how far each parameter may move:
    // a few seconds on one core, every core sharing them.
    static constexpr std::int64_t members = 400;
    static constexpr double spread = 0.05;
    static constexpr std::int64_t steps = 6000;
    static constexpr std::int64_t skip = 1000;

    struct Found {
        scan::ChaoticMember member;
        QImage thumbnail;
    };

    // How far it came: walks, then thumbnails, each of all of them. Told
    // on the search's thread.
    using Told = std::function<void(std::int64_t done, std::int64_t all)>;
    // Its end, told once on the search's thread: the members found with
    // their thumbnails, or why there are none; `calledOff` where it was.
    using Ended = std::function<void(std::vector<Found> found, QString failure, bool calledOff)>;

    // The search around `map`: the members seeded by `seed`, each one
    // the same as --search with the same options finds.
    static scan::SearchRequest around(const orbit::MapParameters& map, std::uint64_t seed);
    // The thumbnail of `member`, as --search --render DIR/ draws it.
    static render::RenderRequest thumbnailOf(const scan::ChaoticMember& member, const scan::SearchRequest& search);

    // Starts at once; on up to `threads` threads (0: one for each core).
    NearbySearch(const scan::SearchRequest& request, int threads, Told told, Ended ended);
    ~NearbySearch();
    NearbySearch(const NearbySearch&) = delete;
    NearbySearch& operator=(const NearbySearch&) = delete;

    // Calls it off; it ends, with calledOff, at its next check.
    void callOff() { m_callingOff = true; }

private:
    void run(const scan::SearchRequest& request, int threads);

    Told m_told;
    Ended m_ended;
    std::atomic<bool> m_callingOff{false};
    std::thread m_thread; // last: it uses the above
};

} // namespace window
