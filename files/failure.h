#pragma once

#include "errors/errors.h"

#include <string>

namespace files {

// A file that could not be written, or whose bytes could not be made (a
// picture that could not be encoded); what() says why, naming the file, as
// the bytes of its name, and the cause.
class WriteError : public orbitplot::WriteFailure {
public:
    using orbitplot::WriteFailure::WriteFailure;
};

// "cannot write PATH: WHY", with standard output named as such for "-".
// The path stays the bytes it was given.
std::string cannotWrite(const std::string& path, const std::string& why);

} // namespace files
