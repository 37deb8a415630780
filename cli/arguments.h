#pragma once

#include <string>
#include <vector>

namespace cli {

// The words of the command line as the system gave them, the program's
// name first: bytes, which name files and fill messages as they are.
std::vector<std::string> argumentsOf(int argc, char* argv[]);

} // namespace cli
