#pragma once

#include "errors/errors.h"

#include <QObject>

class QSocketNotifier;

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

// The caught signals as a Qt signal, for an event loop: the handler also
// writes the signal's number into a pipe, and the event loop, or the pump
// of a run in progress, reads it there at its next dispatch. One at a time.
class EndSignalNotifier : public QObject {
    Q_OBJECT

public:
    explicit EndSignalNotifier(QObject* parent = nullptr);
    ~EndSignalNotifier() override;

signals:
    void caught(int signalNumber);

private:
    void readSignal();

    QSocketNotifier* m_notifier = nullptr;
};

} // namespace app
