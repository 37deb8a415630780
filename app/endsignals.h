#pragma once

#include "errors/errors.h"

namespace app {

// SIGINT (Ctrl+C), SIGTERM (kill) and SIGHUP (a closed terminal): the ways
// a program is ended from outside, caught alike in every mode. The first
// is noted; a second ends the program at once, as if nothing had been
// caught. One that was ignored when the program started, as nohup ignores
// SIGHUP, stays ignored.
namespace endSignals {

// Catches the three from now on.
void catchAll();
// The signal caught first, or 0.
int caught();

// Thrown by work that looks for a caught signal and finds one, or that is
// given up for one, with the signal's number.
using Interrupted = orbitplot::Interrupted;
// Throws Interrupted once a signal has been caught.
void throwIfCaught();

} // namespace endSignals

// The caught signals for an event loop: the handler also writes the
// signal's number into a pipe, whose reading end the loop watches; and a
// window that has not ended in its time once one is caught is ended at
// once. The pipe's reading end, or -1 where it cannot be had; one pipe at a
// time.
int openSignalPipe();
// Closes the pipe openSignalPipe() gave.
void closeSignalPipe();
// The signal's number read from the pipe, or 0.
int readSignalPipe();

} // namespace app
