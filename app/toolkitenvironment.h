#pragma once

namespace app {

// Takes Qt's own settings (every QT_ variable) out of the environment, for
// the modes that write files without a window: where Qt's code still runs
// in them (the image writers of imagefile/, the command line's text) they
// would make a warning fatal or load plugins from elsewhere, and so change
// a picture's bytes or stop it. The window and the explorer keep them.
// Before any thread starts.
void clearToolkitEnvironment();

} // namespace app
