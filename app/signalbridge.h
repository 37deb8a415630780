#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT, SIGTERM and SIGHUP, turned into a Qt signal: the handler only
// writes the signal's number into a pipe, and the event loop, or the pump of
// a run in progress, reads it there at its next dispatch.
class signalbridge : public QObject {
    Q_OBJECT

public:
    explicit signalbridge(QObject* parent = nullptr);
    ~signalbridge() override;

signals:
    void caught(int signalnumber);

private:
    void readsignal();

    QSocketNotifier* notifier = nullptr;
};
