#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// An option as the parser and --help know it.
struct ParserOption {
    std::string name{};      // without its dashes: "steps"
    char shortName = '\0';   // '\0' for none; -h is --help
    std::string valueName{}; // as --help shows the value: "n"; empty for a flag
    std::string help{};      // as --help tells it

    bool takesValue() const { return !valueName.empty(); }
};

// Every option of the program's table, in its order, each "%1" of their
// help given as `colourMapNames`.
std::vector<ParserOption> tableOptions(std::string_view colourMapNames = {});

// Why a line's words were refused.
enum class ParseFailure {
    None,
    UnknownOption,   // a name no option has: "--stpes", or 'r' of "-render"
    MissingValue,    // an option that takes a value, last on the line
    UnexpectedValue, // a flag given one: "--fit=1"
};

// The options and arguments that a line's words give. The words are read
// as bytes; a compacted short option ("-hv") is split at UTF-8 characters,
// each byte of invalid UTF-8 a character of its own.
class ParsedLine {
public:
    // The refusal the line's words earn: an unknown option before any
    // other, else the last value missing or given to a flag.
    ParseFailure failure() const;
    // The unknown option's name, without its dashes; the word of a missing
    // value ("--steps"); the word before '=' of an unexpected one ("--fit").
    const std::string& failureName() const;
    bool ok() const { return failure() == ParseFailure::None; }

    // Given under any of its names ("h" or "help").
    bool isSet(std::string_view name) const;
    // The value last given, or empty.
    std::string value(std::string_view name) const;
    // Each value given, in the line's order.
    std::vector<std::string> values(std::string_view name) const;
    // The words that belong to no option, and all after "--".
    const std::vector<std::string>& positionalArguments() const { return m_positional; }
    // The names of the options given, as given, each time it is given.
    const std::vector<std::string>& optionNames() const { return m_names; }
    const std::vector<std::string>& unknownOptionNames() const { return m_unknown; }

    // The refusal in the words of Qt's parser, which tells the last value
    // missing or given to a flag before any unknown name: "Missing value
    // after '--steps'.", "Unexpected value after '--fit'.", "Unknown option
    // 'x'.", "Unknown options: x, y."; empty for a line that is read.
    std::string errorText() const;

private:
    friend ParsedLine parseOptions(std::span<const std::string> words, std::span<const ParserOption> options);

    const ParserOption* optionCalled(std::string_view name) const;

    std::vector<ParserOption> m_options;
    std::vector<std::string> m_names;
    std::vector<std::string> m_unknown;
    std::vector<std::string> m_positional;
    std::vector<std::vector<std::string>> m_values; // beside m_options
    ParseFailure m_valueFailure = ParseFailure::None;
    std::string m_valueFailureName;
};

// The words of a line after the program's name, read as QCommandLineParser
// reads them in its default modes: "--name value" or "--name=value"; "-abc"
// as -a -b -c, with the rest of the word, or what follows its '=', the
// value of the first that takes one; "--" ends the options; "-" alone is
// an argument; options may follow arguments.
ParsedLine parseOptions(std::span<const std::string> words, std::span<const ParserOption> options);

} // namespace cli
