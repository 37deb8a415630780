// Prints how long a stereo picture takes against one view of the same
// orbit: in the process, the two eyes' pictures against one picture, and
// whole processes of --render with and without --stereo, in paired rounds.

#include "render/renderorbit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Each case is rendered four ways a round: one view and stereo through renderOrbit, then both
// again as processes of the orbitplot binary. The times gather in four vectors whose index is the
// round, and row() pairs them by that index. Nothing is judged; the figures are only printed.
extern char** environ;

namespace {

using clocktype = std::chrono::steady_clock;

double secondssince(clocktype::time_point start)
{
    return std::chrono::duration<double>(clocktype::now() - start).count();
}

struct spread {
    double median, least, most;
};

// Takes a copy because it sorts, and row() still needs the rounds in order. values must not be
// empty; of an even count, the upper middle one is the median.
spread spreadof(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// The clock is read before the picture is freed. A null picture is reported on stderr, and its
// time still counts.
double rendered(const render::RenderRequest& request)
{
    const auto start = clocktype::now();
    const picture::Image picture = render::renderOrbit(request);
    const double seconds = secondssince(start);
    if (picture.isNull())
        std::fprintf(stderr, "no picture\n");
    return seconds;
}

// Takes the strings by value because posix_spawn wants pointers to non-const characters; they
// point into this copy, which outlives the call. Returns 0 if the process cannot be started.
double process(std::vector<std::string> arguments)
{
    std::vector<char*> argv{const_cast<char*>(ORBITPLOT_BINARY)};
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const auto start = clocktype::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, ORBITPLOT_BINARY, nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    int status = 0;
    waitpid(pid, &status, 0);
    return secondssince(start);
}

// The ratio is taken within each round and its median printed, which need not be the ratio of the
// medians. One view at 1, 2, 4 s and stereo at 2, 2, 6 s give ratios 2, 1, 1.5, so 1.50x, though
// both medians are 2 s.
void row(const char* name, const std::vector<double>& one, const std::vector<double>& two)
{
    std::vector<double> ratios;
    for (std::size_t i = 0; i < one.size(); ++i)
        ratios.push_back(two[i] / one[i]);
    const spread a = spreadof(one), b = spreadof(two), r = spreadof(ratios);
    std::printf("  %-34s one view %6.3f s (%.3f-%.3f), stereo %6.3f s (%.3f-%.3f), ratio %.2fx (%.2f-%.2f)\n", name,
                a.median, a.least, a.most, b.median, b.least, b.most, r.median, r.least, r.most);
}

} // namespace

int main()
{
    constexpr int rounds = 7;
    std::printf("stereo benchmark: paired rounds, %d of each, medians (ranges)\n", rounds);
    struct benchcase {
        const char* name;
        render::RenderRequest request;
        std::vector<std::string> options;
    };
    // Each case is written twice, as a request and as command line options; the two must ask for
    // the same picture for the rows to be comparable.
    const std::vector<benchcase> cases{
        {"20000000 steps, anaglyph", {.steps = 20'000'000}, {"--steps", "20000000"}},
        {"20000000 steps, density, fit", {.steps = 20'000'000, .size = picture::Size(1600, 1200), .fit = true, .density = true},
         {"--steps", "20000000", "--size", "1600x1200", "--fit", "--density"}},
    };
    const std::string path = "/tmp/orbitplot-stereo-bench.png";
    for (const benchcase& c : cases) {
        render::RenderRequest stereo = c.request;
        stereo.stereo.layout = render::StereoLayout::Anaglyph;
        std::vector<double> one, two, oneprocess, twoprocess;
        std::vector<std::string> plain{"--render", path};
        plain.insert(plain.end(), c.options.begin(), c.options.end());
        std::vector<std::string> paired = plain;
        paired.insert(paired.end(), {"--stereo", "anaglyph"});
        // The four runs alternate within a round, so a machine growing slower or faster over time
        // bears on both sides of a ratio alike.
        for (int round = 0; round < rounds; ++round) {
            one.push_back(rendered(c.request));
            two.push_back(rendered(stereo));
            oneprocess.push_back(process(plain));
            twoprocess.push_back(process(paired));
        }
        std::printf("%s\n", c.name);
        row("renderOrbit, in the process", one, two);
        row("orbitplot --render, PNG written", oneprocess, twoprocess);
    }
    unlink(path.c_str());
    return 0;
}
