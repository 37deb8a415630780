#include "qtmessages.h"

#include <QString>
#include <QtGlobal>

namespace app {

namespace {

// The window's stderr carries the program's own messages and those of Qt
// that tell the user something. Qt's note that XDG_RUNTIME_DIR is not set
// (as under cron, ssh or in a container) tells nothing: the window has
// what it needs without that folder.
QtMessageHandler qtHandler = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

} // namespace

void installQuietMessages()
{
    qtHandler = qInstallMessageHandler(quietMessages);
}

} // namespace app
