#pragma once

namespace app {

// Takes Qt's own settings (every QT_ variable) out of the environment, for
// the modes that write files without a window: they would choose another
// platform or theme, scale, dots per inch or fonts, make a warning fatal
// or load plugins from elsewhere, and so change a picture's bytes or stop
// it. The window and the explorer keep them. Before the application
// object is made, and before any thread starts.
void clearToolkitEnvironment();

} // namespace app
