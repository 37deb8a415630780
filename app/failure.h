#pragma once

// How a job fails: one line on stderr, and the status the program ends
// with.

#include <exception>
#include <string>

namespace app {

// The status of a command line that cannot be run as given.
inline constexpr int usageFailure = 2;

// Says `message` on stderr, the user's own words in it as the bytes they
// were given, and returns `status`.
int fail(const std::string& message, int status);

// Says on stderr what a written file could not keep of the one it
// replaced (files/warningsink.h): "orbitplot: warning: ...". From any
// thread.
void warnWritten(const std::string& warning);

// The message and status of work that `failed` ended: a caught signal
// (`interrupted` says what became of the file), a fault of the orbit, a
// file that could not be written, or memory that could not be had (`what`
// it was for). Anything else goes on as it came.
int failedWork(const std::exception_ptr& failed, const char* interrupted, const char* what);

} // namespace app
