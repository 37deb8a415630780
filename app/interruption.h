#pragma once

// Ctrl+C (SIGINT) and SIGTERM, caught for a render: the render notices at
// its next look and ends without leaving a file behind. A second signal
// ends the program at once, as if nothing had been caught.
namespace interruption {

void catchsignals();
bool requested();
// The signal that asked, or 0.
int signalnumber();

} // namespace interruption
