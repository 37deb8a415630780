#include "endsignals.h"

#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace app {

namespace {

// What the handler may touch: a flag of the one type it may write, and the
// writing end of the notifier's pipe, if there is one.
volatile std::sig_atomic_t caughtsignal = 0;
int writingend = -1;
int readingend = -1;

// How long the window has to end by itself once a signal is caught.
constexpr unsigned graceseconds = 3;

extern "C" void notesignal(int signal)
{
    if (caughtsignal == 0)
        caughtsignal = signal;
    if (writingend >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(writingend, &number, 1);
        ::alarm(graceseconds);
    }
}

// The window did not end in its time: its event loop is held up (inside
// the toolkit, waiting on the display or on a thread). The program ends
// at once, as the signal asked, and says so.
extern "C" void endnow(int)
{
    constexpr char message[] = "orbitplot: the window did not end by itself; ended at once\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(128 + caughtsignal);
}

constexpr int endingsignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

namespace endsignals {

void catchall()
{
    struct sigaction action {};
    action.sa_handler = notesignal;
    sigemptyset(&action.sa_mask);
    // Back to the default once caught: a second signal ends the program.
    // Not restarted: a call that waits (opening a pipe that nobody reads)
    // returns, and the program notices.
    action.sa_flags = SA_RESETHAND;
    for (const int signal : endingsignals) {
        // One ignored when the program started (as under nohup) stays so.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

int caught()
{
    return caughtsignal;
}

void throwifcaught()
{
    if (caughtsignal != 0)
        throw interrupted(caughtsignal);
}

} // namespace endsignals

endsignalnotifier::endsignalnotifier(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    readingend = ends[1];
    writingend = ends[0];
    notifier = new QSocketNotifier(readingend, QSocketNotifier::Read, this);
    struct sigaction action {};
    action.sa_handler = endnow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    connect(notifier, &QSocketNotifier::activated, this, &endsignalnotifier::readsignal);
}

endsignalnotifier::~endsignalnotifier()
{
    if (!notifier)
        return;
    const int writing = writingend;
    writingend = -1;
    ::close(writing);
    ::close(readingend);
    readingend = -1;
}

void endsignalnotifier::readsignal()
{
    unsigned char number = 0;
    if (::read(readingend, &number, 1) == 1)
        emit caught(number);
}

} // namespace app
