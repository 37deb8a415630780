#pragma once

// Failing in one line (app/failure.h) with a message in Qt's text.

#include "app/failure.h"

#include "qtwords/qtwords.h"

#include <QString>

namespace app {

// Says `message` on stderr, the user's own words in it as the bytes they
// were given, and returns `status`.
inline int fail(const QString& message, int status)
{
    return fail(qtwords::toArgument(message).toStdString(), status);
}

} // namespace app
