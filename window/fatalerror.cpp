#include "fatalerror.h"

#include <QMessageBox>

#include <cstdio>
#include <new>

namespace window {

void reportFatal(QWidget* parent, const QString& message, MessageBox box)
{
    std::fprintf(stderr, "orbitplot: %s\n", qUtf8Printable(message));
    std::fflush(stderr);
    if (box != MessageBox::Shown)
        return;
    // Where memory has run out, the box itself may not be had: the
    // message is on stderr already.
    try {
        QMessageBox::critical(parent, QStringLiteral("orbitplot"), message);
    } catch (const std::bad_alloc&) {
    }
}

} // namespace window
