#pragma once

#include <stdexcept>

namespace orbit {

// A fatal run-time error: an arithmetic fault in a run. It ends the run; the
// program reports its message and ends.
class runtimefault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace orbit
