/*
 * Passes path and cause unchanged to WriteError's base class, which words the message.
 */
#include "failure.h"

namespace files {

std::string cannotWrite(const std::string& path, const std::string& why)
{
    return orbitplot::WriteFailure::message(path, why);
}

} // namespace files
