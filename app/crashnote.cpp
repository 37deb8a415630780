#include "crashnote.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <initializer_list>
#include <cstdio>
#include <cstddef>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace app {

namespace {

// Written by the handler as it stands: it may call only what is safe in
// a signal handler.
char note[160];
int noteLength = 0;

// Room for the handler where the crash left no stack.
alignas(16) char handlerStack[64 * 1024];

extern "C" void noteCrash(int signal)
{
    // Once, whichever thread fails first; then the process ends at once,
    // before another failing thread can say more.
    static std::atomic_flag noted;
    if (!noted.test_and_set())
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, note, std::size_t(noteLength));
    ::_exit(128 + signal);
}

bool limited(int resource, rlim_t& limit)
{
    struct rlimit current {};
    if (::getrlimit(resource, &current) != 0 || current.rlim_cur == RLIM_INFINITY)
        return false;
    limit = current.rlim_cur;
    return true;
}

} // namespace

void shareAllocatorUnderLimit()
{
#ifdef M_ARENA_MAX
    rlim_t limit = 0;
    if (limited(RLIMIT_AS, limit))
        ::mallopt(M_ARENA_MAX, 1);
#endif
}

bool memoryIsLimited()
{
    rlim_t limit = 0;
    return limited(RLIMIT_AS, limit) || limited(RLIMIT_DATA, limit);
}

std::size_t memoryLimit()
{
    std::size_t lowest = 0;
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA})
        if (rlim_t limit = 0; limited(resource, limit))
            lowest = lowest == 0 ? std::size_t(limit) : std::min(lowest, std::size_t(limit));
    return lowest;
}

std::size_t memoryLeft()
{
    // The pages mapped, and those of data and stack, as the kernel counts
    // them against the two limits.
    unsigned long long mapped = 0, resident = 0, shared = 0, text = 0, library = 0, data = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%llu %llu %llu %llu %llu %llu", &mapped, &resident, &shared, &text, &library,
                        &data) != 6)
            mapped = data = 0;
        std::fclose(statm);
    }
    const auto page = std::size_t(::sysconf(_SC_PAGESIZE));
    std::size_t left = 0;
    const auto within = [&](int resource, unsigned long long pages) {
        rlim_t limit = 0;
        if (!limited(resource, limit))
            return;
        const std::size_t used = std::size_t(pages) * page;
        const std::size_t room = std::max<std::size_t>(std::size_t(limit) > used ? std::size_t(limit) - used : 0, 1);
        left = left == 0 ? room : std::min(left, room);
    };
    within(RLIMIT_AS, mapped);
    within(RLIMIT_DATA, data);
    return left;
}

void noteCrashesUnderMemoryLimit()
{
    rlim_t limit = 0;
    const char* option = "-v";
    if (!limited(RLIMIT_AS, limit)) {
        option = "-d";
        if (!limited(RLIMIT_DATA, limit))
            return;
    }
    noteLength = std::snprintf(note, sizeof note,
                               "orbitplot: Run-time error: the window's toolkit failed within the memory limit of "
                               "%llu MiB (ulimit %s); the window needs more\n",
                               static_cast<unsigned long long>(limit >> 20), option);
    if (noteLength < 0 || noteLength >= int(sizeof note))
        return;
    stack_t alternate{};
    alternate.ss_sp = handlerStack;
    alternate.ss_size = sizeof handlerStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action {};
    action.sa_handler = noteCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (const int signal : {SIGSEGV, SIGBUS, SIGABRT})
        ::sigaction(signal, &action, nullptr);
}

} // namespace app
