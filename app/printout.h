#pragma once

// Text the program prints on standard output: help, its version, an
// analysis's figures.

#include "standarddescriptors.h"

#include <string>

namespace app {

// Writes `text` on standard output, and makes sure that it got there.
int print(const std::string& text, ClosedAtStart closed);

} // namespace app
