#pragma once

#include <stdexcept>

namespace files {

// A file that could not be written, or whose bytes could not be made (a
// picture that could not be encoded); what() says why, naming the file, as
// the bytes of its name, and the cause.
class failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace files
