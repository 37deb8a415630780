#pragma once

#include "optionparser.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cli {

// The options and arguments of the line's words, each value the bytes the
// user gave.
class GivenWords {
public:
    explicit GivenWords(ParsedLine line) : m_line(std::move(line)) {}

    const ParsedLine& line() const { return m_line; }
    const std::vector<std::string>& optionNames() const { return m_line.optionNames(); }
    const std::vector<std::string>& positional() const { return m_line.positionalArguments(); }
    bool isSet(std::string_view name) const { return m_line.isSet(name); }
    std::string value(std::string_view name) const { return m_line.value(name); }
    std::vector<std::string> values(std::string_view name) const { return m_line.values(name); }

private:
    ParsedLine m_line;
};

} // namespace cli
