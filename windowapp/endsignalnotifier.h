#pragma once

#include <QObject>

class QSocketNotifier;

namespace app {

// The caught signals (app/endsignals.h) as a Qt signal, for the window's
// event loop, or the pump of a run in progress, to read at its next
// dispatch. One at a time.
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
