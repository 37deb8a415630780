#pragma once

// What of Qt's messages reaches stderr: those that tell the user
// something, less the notes that a command line has no use for.

namespace app {

// Before the application object is made: Qt's own handler, less its note
// that XDG_RUNTIME_DIR is not set. The window adds the program's last word
// where the connection to the display broke (windowmessages.h).
void installQuietMessages();

} // namespace app
