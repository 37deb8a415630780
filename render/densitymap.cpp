/*
 * Counts the orbit's visits to each pixel on a second thread, then paints the totals. Two blocks
 * change places: the walk fills one while the counter reads the other, and `tocount`, guarded by
 * `handing`, says which side may go on. The counts are the counter's alone until countall() has
 * waited for it, so painting begins with that call.
 */
#include "densitymap.h"

#include "densityramp.h"

#include "canvas/canvasimage.h"

#include "orbit/runtimefault.h"

#include <QString>

#include <algorithm>
#include <new>

namespace render {

densitymap::densitymap(QSize size, canvas::pixelgrid grid) : width(size.width()), height(size.height()), grid(grid)
{
    try {
        counts.assign(std::size_t(width) * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        throw orbit::runtimefault(
            QStringLiteral("Run-time error: not enough memory to count the visits of %1 x %2 pixels")
                .arg(width)
                .arg(height)
                .toStdString());
    }
    // Started last, once the counts exist: a throw above leaves no running thread behind.
    counter = std::thread([this] { countblocks(); });
}

densitymap::~densitymap()
{
    {
        // Under the lock, so that the counter cannot miss the change between testing its condition
        // and going to sleep.
        const std::lock_guard lock(handing);
        ending = true;
    }
    handed.notify_all();
    counter.join();
}

void densitymap::handover()
{
    std::unique_lock lock(handing);
    // Until `tocount` is null the counter may still be reading the other block, which is emptied
    // below.
    handed.wait(lock, [this] { return tocount == nullptr; });
    tocount = filling;
    filling = filling == &(*blocks)[0] ? &(*blocks)[1] : &(*blocks)[0];
    filling->count = 0;
    lock.unlock();
    handed.notify_all();
}

void densitymap::countall()
{
    if (filling->count > 0)
        handover();
    std::unique_lock lock(handing);
    handed.wait(lock, [this] { return tocount == nullptr; });
}

void densitymap::countblocks()
{
    std::unique_lock lock(handing);
    for (;;) {
        handed.wait(lock, [this] { return tocount != nullptr || ending; });
        // `ending` alone does not stop the loop: a block already handed over is counted first.
        if (!tocount)
            return;
        const block* noted = tocount;
        lock.unlock();
        count(*noted);
        lock.lock();
        tocount = nullptr;
        handed.notify_all();
    }
}

void densitymap::count(const block& noted)
{
    for (int i = 0; i < noted.count; ++i) {
        const int px = grid.pixelx(noted.points[std::size_t(i)].x);
        const int py = grid.pixely(noted.points[std::size_t(i)].y);
        // As unsigned, a negative pixel becomes huge (-1 is 4294967295), so one comparison tests
        // both edges.
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            continue;
        std::uint32_t& visits = counts[std::size_t(py) * std::size_t(width) + std::size_t(px)];
        visits = onemorevisit(visits);
    }
}

void densitymap::paintonto(canvas::canvasimage& picture)
{
    countall();
    const std::uint32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    picture.setpixels([&](auto&& set) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (const std::uint32_t n = counts[std::size_t(y) * std::size_t(width) + std::size_t(x)])
                    set(x, y, densitycolour(n, most));
    });
}

} // namespace render
