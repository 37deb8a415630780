/*
 * Searches around a map for chaotic members on a thread started by the constructor, then draws a
 * thumbnail of each one in turn. Progress and the end go out through the two callbacks on that
 * thread. Calling off sets an atomic flag, which a check passed into both the walks and the
 * drawing turns into an exception, so the work unwinds to run() and the end is told from one
 * place.
 */
#include "nearbysearch.h"
#include "pictureview.h"

#include "parallel/threadcount.h"
#include "parallel/workcrew.h"
#include "render/renderorbit.h"
#include "shading/colourmaps.h"

#include <exception>
#include <new>

namespace window {

namespace {

// What a check throws once the search is called off.
struct CalledOff {};

} // namespace

scan::SearchRequest NearbySearch::around(const orbit::MapParameters& map, std::uint64_t seed)
{
    scan::SearchRequest request;
    request.map = map;
    request.members = members;
    request.spread = spread;
    request.seed = seed;
    request.steps = steps;
    request.skip = skip;
    return request;
}

render::RenderRequest NearbySearch::thumbnailOf(const scan::ChaoticMember& member, const scan::SearchRequest& search)
{
    // --size 256x192 --fit --plain --density --colours magma, over the
    // steps the search walked.
    render::RenderRequest request;
    request.size = picture::Size(256, 192);
    request.fit = true;
    request.plain = true;
    request.density = true;
    request.style.colours = shading::colourMapNamed("magma");
    request.steps = search.steps;
    request.skip = search.skip;
    request.map = member.map;
    return request;
}

// The thread may run before the constructor returns, so it is the last member initialised and
// takes its own copy of the request.
NearbySearch::NearbySearch(const scan::SearchRequest& request, int threads, Told told, Ended ended)
    : m_told(std::move(told)), m_ended(std::move(ended)), m_thread([this, request, threads] { run(request, threads); })
{
}

NearbySearch::~NearbySearch()
{
    // Without the flag the join would wait for the whole search.
    m_callingOff = true;
    m_thread.join();
}

void NearbySearch::run(const scan::SearchRequest& request, int threads)
{
    const auto check = [this] {
        if (m_callingOff)
            throw CalledOff();
    };
    std::vector<Found> found;
    QString failure;
    bool calledOff = false;
    // An exception leaving a thread's function would terminate the program; those caught below
    // become a report without members.
    try {
        parallel::WorkCrew crew(threads > 0 ? threads : parallel::idealThreadCount());
        // The walks count for all but the thumbnails' last part.
        const std::vector<scan::ChaoticMember> chaotic =
            scan::searchForChaos(request, crew, {[this](std::int64_t done, std::int64_t all) {
                                                     if (m_told)
                                                         m_told(done, all + all / 4);
                                                 },
                                                 check});
        // For 400 members the whole is 500: the walks fill 400 and the thumbnails share the last
        // 100. With eight found, the first brings it to 412 and the last to 500.
        const std::int64_t all = request.members + request.members / 4;
        for (std::size_t k = 0; k < chaotic.size(); ++k) {
            check();
            QImage thumbnail = pictureHeld(
                render::renderOrbit(thumbnailOf(chaotic[k], request), [&](std::int64_t, std::int64_t) { check(); }));
            found.push_back({chaotic[k], std::move(thumbnail)});
            if (m_told)
                m_told(request.members + (all - request.members) * std::int64_t(k + 1) / std::int64_t(chaotic.size()),
                       all);
        }
    } catch (const CalledOff&) {
        calledOff = true;
        found.clear();
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("Not enough memory for the search");
        found.clear();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
        found.clear();
    }
    if (m_ended)
        m_ended(std::move(found), failure, calledOff);
}

} // namespace window
