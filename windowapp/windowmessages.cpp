#include "windowmessages.h"

#include "app/crashnote.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>

namespace app {

namespace {

QtMessageHandler programHandler = nullptr;

void windowMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    programHandler(type, context, message);
    // Qt ends the program at once after this one (with status 1): the
    // last word is ours, and says what may have broken it.
    if (message.startsWith(QLatin1String("The X11 connection broke"))) {
        std::fprintf(stderr, "orbitplot: Run-time error: the connection to the display broke%s\n",
                     memoryIsLimited() ? " (perhaps for want of memory within the memory limit, ulimit -v)" : "");
        std::fflush(stderr);
    }
}

} // namespace

void installWindowMessages()
{
    programHandler = qInstallMessageHandler(windowMessages);
}

} // namespace app
