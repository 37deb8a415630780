#include "optionparser.h"
#include "optiontable.h"

namespace cli {

namespace {

std::string bytesOf(QLatin1String text)
{
    return std::string(text.data(), std::size_t(text.size()));
}

} // namespace

// The one unit of the parser that knows the table's own types.
std::vector<ParserOption> tableOptions(std::string_view colourMapNames)
{
    std::vector<ParserOption> described;
    for (const Option& option : options()) {
        std::string help = bytesOf(option.help);
        for (std::size_t at = help.find("%1"); at != std::string::npos; at = help.find("%1", at + colourMapNames.size()))
            help.replace(at, 2, colourMapNames);
        described.push_back({bytesOf(option.name), option.shortName, bytesOf(option.valueName), help});
    }
    return described;
}

} // namespace cli
