/*
 * Watches the signal pipe's reading end with a socket notifier, so that a caught signal is emitted
 * as caught() from the event loop.
 */
#include "endsignalnotifier.h"

#include "app/endsignals.h"

#include <QSocketNotifier>

namespace app {

EndSignalNotifier::EndSignalNotifier(QObject* parent) : QObject(parent)
{
    const int readingEnd = openSignalPipe();
    if (readingEnd < 0)
        return;
    m_notifier = new QSocketNotifier(readingEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &EndSignalNotifier::readSignal);
}

EndSignalNotifier::~EndSignalNotifier()
{
    // Null where the pipe did not open, which leaves nothing to close.
    if (m_notifier)
        closeSignalPipe();
}

void EndSignalNotifier::readSignal()
{
    if (const int number = readSignalPipe())
        emit caught(number);
}

} // namespace app
