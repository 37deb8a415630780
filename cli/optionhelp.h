#pragma once

#include "optionparser.h"

#include <span>
#include <string>
#include <string_view>

namespace cli {

// The help of a program's options, laid out as QCommandLineParser's
// helpText() lays it out: "Usage: <program> [options]", the description,
// and under "Options:" each option's names ("-h, --help", "--steps <n>")
// in a column as wide as the longest and one more, at most 50, its help
// beside them wrapped within 79 columns. Texts are UTF-8.
std::string optionHelp(std::string_view program, std::string_view description,
                       std::span<const ParserOption> options);

} // namespace cli
