#include "fatalerror.h"

#include <QMessageBox>

#include <cstdio>

namespace window {

void reportfatal(QWidget* parent, const QString& message, messagebox box)
{
    std::fprintf(stderr, "orbitplot: %s\n", qUtf8Printable(message));
    std::fflush(stderr);
    if (box == messagebox::shown)
        QMessageBox::critical(parent, QStringLiteral("orbitplot"), message);
}

} // namespace window
