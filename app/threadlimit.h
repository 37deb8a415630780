#pragma once

namespace app {

// How many threads this process could start now, at once, up to `most`:
// under a limit on the user's processes (ulimit -u) few or none can be.
int threadsavailable(int most);

} // namespace app
