#pragma once

// Python's keywords as the command line's words, and the line they make
// read by the program's own parser.

#include "cli/commandline.h"

#include <pybind11/pybind11.h>

#include <string>
#include <vector>

namespace orbitplotpython {

// The words of `options`, each keyword the option of that name with '-'
// for '_': True gives a flag, False and None nothing, a dict (set) its
// NAME=VALUE pairs, a pair (size) WxH, any other sequence its items
// between commas, a float the shortest decimal that reads back as it,
// anything else its str(). Appended to `words`.
void appendWords(std::vector<std::string>& words, const pybind11::dict& options);

// One value as the command line writes it.
std::string wordOf(pybind11::handle value, const std::string& name);

// The line of `words` (the program's name first), its recipe read in, as
// the program reads it with its format settled; a refusal raises
// ValueError with the program's message.
cli::CommandLine parsedLine(const std::vector<std::string>& words, bool settleFormat = false);

} // namespace orbitplotpython
