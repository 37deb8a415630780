#pragma once

#include "optiontable.h"

#include "errors/checked.h"

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// An option as a file gives it.
struct GivenOption {
    const Option* option = nullptr;
    std::string value;   // empty for a flag
    std::string written; // as the file has it: "--steps 5", "--steps=5"
};

// The options that `text` holds, read strictly, as every file of options
// is: words split at single spaces, each an option that `allows` lets the
// file give, as --name value or --name=value, a flag without a value, none
// twice. Anything else refuses the whole text, saying the word that is
// wrong, behind `source`, the file's name in a refusal ("the recipe of
// a.png"). Texts are bytes, as the command line's words are.
orbitplot::Checked<std::string, std::vector<GivenOption>> readOptions(std::string_view text, std::string_view source,
                                                                      bool (*allows)(const Option&));

} // namespace cli
