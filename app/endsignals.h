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
namespace endsignals {

// Catches the three from now on.
void catchall();
// The signal caught first, or 0.
int caught();

// Thrown by work that looks for a caught signal and finds one, or that is
// given up for one, with the signal's number.
using interrupted = orbitplot::Interrupted;
// Throws interrupted once a signal has been caught.
void throwifcaught();

} // namespace endsignals

// The caught signals as a Qt signal, for an event loop: the handler also
// writes the signal's number into a pipe, and the event loop, or the pump
// of a run in progress, reads it there at its next dispatch. One at a time.
class endsignalnotifier : public QObject {
    Q_OBJECT

public:
    explicit endsignalnotifier(QObject* parent = nullptr);
    ~endsignalnotifier() override;

signals:
    void caught(int signalnumber);

private:
    void readsignal();

    QSocketNotifier* notifier = nullptr;
};

} // namespace app
