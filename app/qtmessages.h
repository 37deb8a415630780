#pragma once

// What of Qt's messages reaches stderr: those that tell the user
// something, less the notes that a command line has no use for.

namespace app {

// From the start, for every job: Qt's own handler, less its note that
// XDG_RUNTIME_DIR is not set. The window's module adds the program's last
// word where the connection to the display broke.
void installQuietMessages();

// For a render, after installQuietMessages(): less also anything Qt says
// of the runtime folder it falls back to.
void installRenderMessages();

} // namespace app
