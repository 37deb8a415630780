#pragma once

namespace app {

// For the window, over the quiet messages (qtmessages.h): the program's
// last word where the connection to the display broke. Before the
// application object is made.
void installWindowMessages();

} // namespace app
