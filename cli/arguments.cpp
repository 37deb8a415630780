/*
 * Copies the argument array, program name first, into owned strings.
 */
#include "arguments.h"

namespace cli {

std::vector<std::string> argumentsOf(int argc, char* argv[])
{
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace cli
