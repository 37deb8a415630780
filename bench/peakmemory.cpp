// Runs a program and tells its wall time and peak memory:
//
//   peakmemory PROGRAM [ARGUMENTS...]
//
// writes "SECONDS KIB STATUS" on descriptor 3, and hands PROGRAM no
// descriptor 3. A child's peak memory, as getrusage() tells it, begins at
// that of the memory its parent had when it was started: a benchmark of a
// hundred megabytes would lift every small program's figure to its own. So
// a benchmark starts this small program, which starts the one measured.
#include <chrono>
#include <cerrno>
#include <cstdio>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: peakmemory PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, 3);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], &actions, nullptr, argv + 1, environ) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    int status = 0;
    rusage used{};
    while (wait4(child, &status, 0, &used) < 0 && errno == EINTR) {
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    dprintf(3, "%.6f %ld %d\n", seconds, long(used.ru_maxrss), code);
    return 0;
}
