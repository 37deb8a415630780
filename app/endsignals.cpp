#include "endsignals.h"

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

// What the handler may touch: a flag of the one type it may write, and the
// writing end of the notifier's pipe, if there is one.
volatile std::sig_atomic_t caughtSignal = 0;
int writingEnd = -1;
int readingEnd = -1;

// How long the window has to end by itself once a signal is caught.
constexpr unsigned graceSeconds = 3;

extern "C" void noteSignal(int signal)
{
    if (caughtSignal == 0)
        caughtSignal = signal;
    if (writingEnd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(writingEnd, &number, 1);
        ::alarm(graceSeconds);
    }
}

// The window did not end in its time: its event loop is held up (inside
// the toolkit, waiting on the display or on a thread). The program ends
// at once, as the signal asked, and says so.
extern "C" void endNow(int)
{
    constexpr char message[] = "orbitplot: the window did not end by itself; ended at once\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(128 + caughtSignal);
}

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

namespace endSignals {

void catchAll()
{
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // Back to the default once caught: a second signal ends the program.
    // Not restarted: a call that waits (opening a pipe that nobody reads)
    // returns, and the program notices.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : endingSignals) {
        // One ignored when the program started (as under nohup) stays so.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

int caught()
{
    return caughtSignal;
}

void throwIfCaught()
{
    if (caughtSignal != 0)
        throw Interrupted(caughtSignal);
}

} // namespace endSignals

int openSignalPipe()
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    readingEnd = ends[1];
    writingEnd = ends[0];
    struct sigaction action {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    return readingEnd;
}

void closeSignalPipe()
{
    if (readingEnd < 0)
        return;
    const int writing = writingEnd;
    writingEnd = -1;
    ::close(writing);
    ::close(readingEnd);
    readingEnd = -1;
}

int readSignalPipe()
{
    unsigned char number = 0;
    if (readingEnd >= 0 && ::read(readingEnd, &number, 1) == 1)
        return number;
    return 0;
}

} // namespace app
