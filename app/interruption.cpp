#include "interruption.h"

#include <csignal>

namespace interruption {

namespace {

// Written by the signal handler, so of the one type it may write.
volatile std::sig_atomic_t caught = 0;

extern "C" void interruptrender(int signal)
{
    caught = signal;
    std::signal(signal, SIG_DFL);
}

} // namespace

void catchsignals()
{
    std::signal(SIGINT, interruptrender);
    std::signal(SIGTERM, interruptrender);
}

bool requested()
{
    return caught != 0;
}

int signalnumber()
{
    return caught;
}

} // namespace interruption
