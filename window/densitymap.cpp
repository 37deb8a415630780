/*
 * Counts how often the orbit falls on each pixel and paints the counts in colours. One block of
 * points fills while a second thread counts the other; handover() swaps them, and `tocount` is
 * non-null while a block waits or is being counted. The lock guards that pointer and `ending`, but
 * the counts are written outside it, so they may be read only after countall() has waited for the
 * thread to fall idle.
 */
#include "densitymap.h"

#include "canvasimage.h"

#include "orbit/runtimefault.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>

namespace {

// The ramp's stops; every channel only grows along it.
struct stop {
    double at;
    double red, green, blue;
};
constexpr std::array<stop, 4> ramp{{{0, 250, 0, 0}, {0.4, 255, 140, 0}, {0.75, 255, 230, 40}, {1, 255, 255, 210}}};

// So many steps along the ramp, so that a picture of the orbit's colours,
// with black, the axes and the end marker, fits an indexed image.
constexpr int shades = 250;

// Finds the two stops around `t` and mixes them channel by channel. At 0.5 the loop stops at i =
// 2, between 0.4 and 0.75; u is about 0.29, which gives (255, 166, 11).
QRgb rampcolour(double t)
{
    std::size_t i = 1;
    while (i + 1 < ramp.size() && t > ramp[i].at)
        ++i;
    const stop& a = ramp[i - 1];
    const stop& b = ramp[i];
    const double u = std::clamp((t - a.at) / (b.at - a.at), 0.0, 1.0);
    const auto mix = [u](double from, double to) { return int(std::lround(from + (to - from) * u)); };
    return qRgb(mix(a.red, b.red), mix(a.green, b.green), mix(a.blue, b.blue));
}

} // namespace

QRgb densitycolour(std::uint32_t visits, std::uint32_t most)
{
    // With `most` at 1 its logarithm is 0, and the division below would have no value.
    if (most <= 1)
        return rampcolour(0);
    const double t = std::log(double(visits)) / std::log(double(most));
    // 10 visits of at most 100 give t = 0.5, hence shade 124 of 0 to 249.
    const int shade = std::clamp(int(t * (shades - 1)), 0, shades - 1);
    return rampcolour(double(shade) / (shades - 1));
}

densitymap::densitymap(QSize size, pixelgrid grid) : width(size.width()), height(size.height()), grid(grid)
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
    // Started last: the thread writes to the counts, and a constructor that throws above has no
    // thread to join.
    counter = std::thread([this] { countblocks(); });
}

densitymap::~densitymap()
{
    {
        const std::lock_guard lock(handing);
        ending = true;
    }
    handed.notify_all();
    counter.join();
}

void densitymap::handover()
{
    std::unique_lock lock(handing);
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
        // `ending` counts only when no block waits, so one already handed over is still counted.
        if (!tocount)
            return;
        const block* noted = tocount;
        // Unlocked while counting, so the next block can fill meanwhile; `tocount` stays set,
        // which keeps handover() from reusing this one.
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
        // As unsigned, a negative coordinate becomes huge, so one comparison checks both edges.
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            continue;
        std::uint32_t& visits = counts[std::size_t(py) * std::size_t(width) + std::size_t(px)];
        // Adds 0 once the count is at its largest.
        visits += visits != UINT32_MAX;
    }
}

void densitymap::paintonto(canvasimage& canvas)
{
    countall();
    const std::uint32_t most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (const std::uint32_t n = counts[std::size_t(y) * std::size_t(width) + std::size_t(x)])
                canvas.setpixel(x, y, densitycolour(n, most));
}
