// Prints how long supersampled and smoothed pictures take against the
// pictures they are measured by, in paired rounds: a picture supersampled
// N times against the picture at N times the scale that it sums, plain and
// density; and a smoothed density picture of 50,000,000 steps against the
// same picture unsmoothed. Each round draws both, one after the other.

#include "render/renderorbit.h"
#include "render/strips.h"
#include "render/supersample.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using clocktype = std::chrono::steady_clock;

// The picture drawn as the program draws it, whole or in strips, and dropped.
double seconds(const render::RenderRequest& request)
{
    const auto start = clocktype::now();
    const int strips = render::stripsFor(request);
    if (strips > 1)
        render::renderInStrips(request, strips, [](const picture::Image&) {});
    else
        (void)render::renderOrbit(request);
    return std::chrono::duration<double>(clocktype::now() - start).count();
}

struct Spread {
    double median, least, most;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// `rounds` pairs, each `measured` then `against`: the median and range of
// each one's seconds and of their ratio.
void pair(const char* what, const render::RenderRequest& measured, const render::RenderRequest& against, int rounds)
{
    std::vector<double> mine, theirs, ratios;
    for (int round = 0; round < rounds; ++round) {
        const double m = seconds(measured);
        const double a = seconds(against);
        mine.push_back(m);
        theirs.push_back(a);
        ratios.push_back(m / a);
    }
    const Spread m = spreadOf(mine), a = spreadOf(theirs), r = spreadOf(ratios);
    std::printf("  %-44s %7.3f s (%.3f-%.3f)  against %7.3f s (%.3f-%.3f)  %5.2fx (%.2f-%.2f)\n", what, m.median,
                m.least, m.most, a.median, a.least, a.most, r.median, r.least, r.most);
}

} // namespace

int main()
{
    constexpr int rounds = 7;
    std::printf("finer pictures benchmark: medians and ranges of %d paired rounds\n", rounds);
    std::printf(" supersampled N times, against the picture at N times the scale (2,000,000 steps):\n");
    for (const bool density : {false, true})
        for (const int n : {2, 4, 8}) {
            render::RenderRequest request{.density = density, .supersample = n};
            const std::string what = std::string(density ? "density" : "plain") + ", N = " + std::to_string(n);
            pair(what.c_str(), request, render::finerRequest(request), rounds);
        }
    std::printf(" smoothed, against the same density picture unsmoothed (50,000,000 steps):\n");
    for (const int radius : {4, 16, 32}) {
        const render::RenderRequest plain{.steps = 50'000'000, .density = true};
        render::RenderRequest smoothed = plain;
        smoothed.smooth = radius;
        const std::string what = "radius " + std::to_string(radius);
        pair(what.c_str(), smoothed, plain, rounds);
    }
    return 0;
}
