#pragma once

#include "errors/checked.h"
#include "render/recipe.h"

#include <string>
#include <vector>

namespace cli {

// The command line with the options of the recipe that --recipe FILE (or
// --recipe=FILE) names put under it: the line's own options override the
// recipe's: a --set the parameters it names, a --map the recipe's map
// whole. Without --recipe, or where the line's words are wrong or ask
// for neither --render nor --explore, the line as it is, for the command
// line to answer. The words are bytes, the program's name first, as
// argumentsOf() gives them. Refused where the recipe cannot be had, or holds
// anything but the picture's own options, each once and with a value the
// command line takes.
orbitplot::Checked<std::string, std::vector<std::string>> withRecipe(const std::vector<std::string>& arguments);

} // namespace cli
