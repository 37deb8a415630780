#pragma once

// Where there is no display, or it cannot be reached: the window's toolkit
// started all the same, and one line that says no window can be shown, in
// place of Qt's abort.

#include <QByteArray>

namespace app {

// Qt aborts with a core dump when no platform plugin can start, as when
// there is no display or it cannot be reached. Where Qt's default is X11 or
// Wayland, try the platform the user chose, or else the desktop's, then
// fall back to offscreen, which always starts and tells us that no window
// can be shown. Elsewhere Qt's own default is left alone. Whether the
// fallback is set; before the application object is made.
bool fallbackPlatformSet();

// Once the application object stands, where fallbackPlatformSet() set the
// fallback: whether the platform Qt started can show a window. Where not,
// says why on stderr (`chosen` is QT_QPA_PLATFORM as the user gave it),
// and short of memory ends the program there.
bool windowCanBeShown(const QByteArray& chosen);

} // namespace app
