#pragma once

#include <QString>

// Draws one undisturbed plot run, without a window, into a PNG at `path`
// that holds all of it: both axes whole, the orbit, the marker and "end".
// Returns an empty string, or what went wrong. A failure leaves no file
// behind and an existing one as it was.
QString renderorbit(const QString& path);
