#pragma once

// The standard descriptors as the program found them: any that was closed
// is opened on /dev/null before anything else opens a file.

namespace app {

// Which of the standard descriptors were closed when the program started.
struct ClosedAtStart {
    bool output = false;
};

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, as a
// careful Unix program does: else the next file opened takes its number,
// and a warning meant for stderr goes into the display's socket, or the
// picture meant for stdout into a file of Qt's.
ClosedAtStart openStandardDescriptors();

} // namespace app
