#include "optionparser.h"
#include "optiontable.h"

namespace cli {

// The one unit of the parser that knows the table's own types.
std::vector<ParserOption> tableOptions(std::string_view colourMapNames)
{
    std::vector<ParserOption> described;
    for (const Option& option : options()) {
        std::string help(option.help);
        for (std::size_t at = help.find("%1"); at != std::string::npos; at = help.find("%1", at + colourMapNames.size()))
            help.replace(at, 2, colourMapNames);
        described.push_back({std::string(option.name), option.shortName, std::string(option.valueName), help});
    }
    return described;
}

} // namespace cli
