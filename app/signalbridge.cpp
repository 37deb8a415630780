/*
 * Carries a process signal into the event loop over a socket pair: the handler writes one byte,
 * the notifier sees the other end become readable, and readsignal emits it as caught. The two ends
 * are shared by the whole process, so only one bridge may exist at a time.
 */
#include "signalbridge.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The one thing a signal handler may reach: the pipe's writing end.
int writingend = -1;
int readingend = -1;

extern "C" void forwardsignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(writingend, &number, 1);
}

constexpr int caughtsignals[] = {SIGINT, SIGTERM, SIGHUP};

} // namespace

signalbridge::signalbridge(QObject* parent) : QObject(parent)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    writingend = ends[0];
    readingend = ends[1];
    notifier = new QSocketNotifier(readingend, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &signalbridge::readsignal);
    // The handlers go in last, once the socket they write to exists.
    struct sigaction action {};
    action.sa_handler = forwardsignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : caughtsignals)
        sigaction(signal, &action, nullptr);
}

signalbridge::~signalbridge()
{
    // Without a notifier the socket pair was never made and no handler was installed.
    if (!notifier)
        return;
    // Default handling returns before the ends close, so that no later signal writes to a closed
    // descriptor.
    for (int signal : caughtsignals)
        std::signal(signal, SIG_DFL);
    ::close(writingend);
    ::close(readingend);
    writingend = readingend = -1;
}

void signalbridge::readsignal()
{
    unsigned char number = 0;
    if (::read(readingend, &number, 1) == 1)
        emit caught(number);
}
