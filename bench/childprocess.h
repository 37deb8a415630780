#pragma once

// A program run as a user runs it, from its start to its end, and rows of
// two such programs run in turn, round by round, so that a slow spell of
// the shared machine falls on both.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

struct ChildRun {
    double seconds = 0;
    double peakMib = 0; // the child's largest resident set
    bool succeeded = false;
};

// Runs `arguments` (the program first), its standard output to /dev/null,
// through bench/peakmemory.cpp, which tells its time and peak memory.
inline ChildRun runChild(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv{const_cast<char*>(PEAKMEMORY_BINARY)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ChildRun run;
    int told[2];
    if (pipe(told) != 0) {
        std::perror("pipe");
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The reading end first: it may be the descriptor 3 itself.
    posix_spawn_file_actions_addclose(&actions, told[0]);
    posix_spawn_file_actions_adddup2(&actions, told[1], 3);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, PEAKMEMORY_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(told[1]);
    if (spawned != 0) {
        close(told[0]);
        std::fprintf(stderr, "%s cannot be started\n", PEAKMEMORY_BINARY);
        return run;
    }
    char line[128] = {};
    std::size_t got = 0;
    for (ssize_t n; got + 1 < sizeof line && (n = read(told[0], line + got, sizeof line - 1 - got)) != 0;)
        if (n > 0)
            got += std::size_t(n);
        else if (errno != EINTR)
            break;
    close(told[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    long kib = 0;
    int code = -1;
    if (std::sscanf(line, "%lf %ld %d", &run.seconds, &kib, &code) == 3) {
        run.peakMib = double(kib) / 1024.0;
        run.succeeded = code == 0;
    }
    if (!run.succeeded)
        std::fprintf(stderr, "%s failed\n", arguments[0].c_str());
    return run;
}

// Figures gathered a round at a time: their median and their range.
class Spread {
public:
    void add(double value) { m_values.push_back(value); }
    bool empty() const { return m_values.empty(); }
    double median() const { return sorted()[m_values.size() / 2]; }
    double least() const { return sorted().front(); }
    double most() const { return sorted().back(); }

private:
    std::vector<double> sorted() const
    {
        std::vector<double> values = m_values;
        std::sort(values.begin(), values.end());
        return values;
    }
    std::vector<double> m_values;
};

// One program against its baseline, run in turn in each round: wall time,
// peak memory, and the ratio of the times within a round.
struct PairedRow {
    Spread seconds, peakMib, baseSeconds, basePeakMib, ratio;

    void add(const ChildRun& run, const ChildRun& base)
    {
        if (!run.succeeded || !base.succeeded)
            return;
        addTimes(run.seconds, base.seconds);
        peakMib.add(run.peakMib);
        basePeakMib.add(base.peakMib);
    }
    void addTimes(double runSeconds, double baseSecondsTaken)
    {
        seconds.add(runSeconds);
        baseSeconds.add(baseSecondsTaken);
        ratio.add(runSeconds / baseSecondsTaken);
    }

    // Two lines, the program's and the baseline's; the ratio's median and
    // range on the first, beside `goal`.
    void print(const char* name, const char* baseName, const char* goal) const
    {
        if (seconds.empty()) {
            std::printf("  %-44s no run succeeded\n", name);
            return;
        }
        std::printf("  %-44s %7.3f s [%.3f %.3f]", name, seconds.median(), seconds.least(), seconds.most());
        if (!peakMib.empty())
            std::printf("  %6.1f MiB [%.1f %.1f]", peakMib.median(), peakMib.least(), peakMib.most());
        std::printf("  %5.2fx [%.2f %.2f]  goal %s\n", ratio.median(), ratio.least(), ratio.most(), goal);
        std::printf("  %-44s %7.3f s [%.3f %.3f]", baseName, baseSeconds.median(), baseSeconds.least(),
                    baseSeconds.most());
        if (!basePeakMib.empty())
            std::printf("  %6.1f MiB [%.1f %.1f]", basePeakMib.median(), basePeakMib.least(), basePeakMib.most());
        std::printf("\n");
    }
};

} // namespace bench
