#pragma once

#include "errors/errors.h"

namespace orbit {

// A fatal run-time error: an arithmetic fault in a run. It ends the run; the
// program reports its message and ends.
using RuntimeFault = orbitplot::Fault;

} // namespace orbit
