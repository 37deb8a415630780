#include "failure.h"

#include "endsignals.h"

#include "errors/errors.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace app {

int fail(const std::string& message, int status)
{
    // One line, whatever the user's words in it hold: a line break, a tab
    // or a terminal's escape is shown as its C escape.
    std::string line;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            line += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\x%02x", byte);
            line += escaped;
        }
    }
    std::fprintf(stderr, "orbitplot: %s\n", line.c_str());
    return status;
}

void warnWritten(const std::string& warning)
{
    std::fprintf(stderr, "orbitplot: warning: %s\n", warning.c_str());
}

int failedWork(const std::exception_ptr& failed, const char* interrupted, const char* what)
{
    try {
        std::rethrow_exception(failed);
    } catch (const orbitplot::Interrupted&) {
        return fail(std::string(interrupted), 128 + endSignals::caught());
    } catch (const orbitplot::WriteFailure& failure) {
        // A write that a signal cut short (an open that waited for a
        // pipe's reader) is the signal's doing.
        if (endSignals::caught())
            return fail(std::string(interrupted), 128 + endSignals::caught());
        return fail(std::string(failure.what()), EXIT_FAILURE);
    } catch (const orbitplot::Error& error) {
        return fail(std::string(error.what()), EXIT_FAILURE);
    } catch (const std::bad_alloc&) {
        return fail(orbitplot::OutOfMemory::message(what), EXIT_FAILURE);
    }
}

} // namespace app
