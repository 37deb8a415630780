#include "qtmessages.h"

#include <QString>
#include <QtGlobal>

namespace app {

namespace {

// A command line's stderr carries its own messages and those of Qt that
// tell the user something. Qt's note that XDG_RUNTIME_DIR is not set (as
// under cron, ssh or in a container) tells nothing: a render never uses
// that folder.
QtMessageHandler qtHandler = nullptr;

void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    qtHandler(type, context, message);
}

// A render's messages: quietMessages' less anything Qt says of the runtime
// folder it falls back to ($TMPDIR/runtime-USER, where another's or one
// open to others may stand), which a render never uses either.
void renderMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: ")) && message.contains(QLatin1String("runtime directory")))
        return;
    quietMessages(type, context, message);
}

} // namespace

void installQuietMessages()
{
    qtHandler = qInstallMessageHandler(quietMessages);
}

void installRenderMessages()
{
    qInstallMessageHandler(renderMessages);
}

} // namespace app
