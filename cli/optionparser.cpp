/*
 * Splits the words of a command line into options, their values and plain arguments, and answers
 * questions about the result. Parsing goes through the words once with a single iterator, which
 * the value step also moves when an option takes the next word. Refusals are noted and parsing
 * goes on, so callers should look at the failure before they use the values. The result keeps its
 * own copy of the options, with one list of values beside each, so that a lookup by long or short
 * name leads to the same list.
 */
#include "optionparser.h"

#include "utf8text.h"

#include <algorithm>

namespace cli {

namespace {

// The option of `options` called `name`, by its long or short name.
const ParserOption* optionIn(std::span<const ParserOption> options, std::string_view name)
{
    const auto found = std::find_if(options.begin(), options.end(), [name](const ParserOption& option) {
        // The test of shortName keeps '\0', which means none, from matching a name made of one
        // zero byte. Where two options share a name, the first is found.
        return option.name == name || (option.shortName && name.size() == 1 && name[0] == option.shortName);
    });
    return found == options.end() ? nullptr : &*found;
}

} // namespace

const ParserOption* ParsedLine::optionCalled(std::string_view name) const
{
    return optionIn(m_options, name);
}

ParseFailure ParsedLine::failure() const
{
    return m_unknown.empty() ? m_valueFailure : ParseFailure::UnknownOption;
}

const std::string& ParsedLine::failureName() const
{
    // The reference points into this line and must not outlive it. Without a failure the string is
    // empty.
    return m_unknown.empty() ? m_valueFailureName : m_unknown.front();
}

bool ParsedLine::isSet(std::string_view name) const
{
    const ParserOption* option = optionCalled(name);
    return std::any_of(m_names.begin(), m_names.end(), [&](const std::string& given) {
        // Both names are resolved to an option and the pointers compared, so after "--help" a
        // question about "h" is answered with true. An option whose value is missing still counts
        // as set.
        return given == name || (option && optionCalled(given) == option);
    });
}

std::string ParsedLine::value(std::string_view name) const
{
    const std::vector<std::string> all = values(name);
    // An empty result may mean that no value was given or that an empty one was, as with
    // "--steps="; values() tells the two apart.
    return all.empty() ? std::string() : all.back();
}

std::vector<std::string> ParsedLine::values(std::string_view name) const
{
    const ParserOption* option = optionCalled(name);
    return option ? m_values[std::size_t(option - m_options.data())] : std::vector<std::string>();
}

ParsedLine parseOptions(std::span<const std::string> words, std::span<const ParserOption> options)
{
    ParsedLine line;
    line.m_options.assign(options.begin(), options.end());
    line.m_values.resize(options.size());
    // Notes the option called `name` as given; false for an unknown one.
    const auto found = [&](const std::string& name) {
        if (!optionIn(options, name)) {
            line.m_unknown.push_back(name);
            return false;
        }
        line.m_names.push_back(name);
        return true;
    };
    const auto valuesOf = [&](const ParserOption* option) -> std::vector<std::string>& {
        // optionIn() returned a pointer into the caller's span, not into m_options, so the place
        // is counted from options.data(). Both have the same order.
        return line.m_values[std::size_t(option - options.data())];
    };
    // The value of the option called `name` in `word`, after its '=', or
    // the next word; the failure noted where it is missing, or given to a
    // flag.
    auto at = words.begin();
    const auto valueOf = [&](const std::string& name, const std::string& word) {
        const ParserOption* option = optionIn(options, name);
        if (!option)
            return;
        const std::size_t assign = word.find('=');
        if (option->takesValue()) {
            if (assign == std::string::npos) {
                // The next word is the value whatever it looks like: "--steps --fit" gives steps
                // the value "--fit". Stepping at here keeps the main loop from reading that word
                // again.
                if (++at == words.end()) {
                    line.m_valueFailure = ParseFailure::MissingValue;
                    line.m_valueFailureName = word;
                    return;
                }
                valuesOf(option).push_back(*at);
            } else {
                // Only the first '=' divides, so "--set=a=1" gives the value "a=1".
                valuesOf(option).push_back(word.substr(assign + 1));
            }
        } else if (assign != std::string::npos) {
            // A later failure of this kind replaces an earlier one, so the last is the one kept.
            line.m_valueFailure = ParseFailure::UnexpectedValue;
            line.m_valueFailureName = word.substr(0, assign);
        }
    };

    bool onlyArguments = false;
    for (; at != words.end(); ++at) {
        const std::string& word = *at;
        if (onlyArguments) {
            line.m_positional.push_back(word);
        } else if (word.starts_with("--")) {
            if (word.size() == 2) {
                onlyArguments = true;
                continue;
            }
            // Without an '=' the count is npos - 2, still far beyond any word, so substr takes all
            // the rest. For "--steps=5" the '=' is at 7 and the count is 5.
            const std::string name = word.substr(2, word.find('=', 2) - 2);
            if (found(name))
                valueOf(name, word);
        } else if (word.starts_with('-') && word.size() > 1) {
            // Each character a short option, up to the first that takes a
            // value, which has the rest of the word after it.
            std::string name;
            bool valueFound = false;
            for (std::size_t pos = 1; pos < word.size();) {
                const std::size_t length = utf8::characterAt(word, pos).length;
                name = word.substr(pos, length);
                const std::size_t next = pos + length;
                if (found(name)) {
                    const ParserOption* option = optionIn(options, name);
                    if (option->takesValue()) {
                        if (next < word.size()) {
                            // Skips one '=' if there is one, so for an option s that takes a value
                            // "-s5" and "-s=5" both give "5".
                            valuesOf(option).push_back(word.substr(next + (word[next] == '=')));
                            valueFound = true;
                        }
                        break;
                    }
                    // A flag followed by '=' ends the word here, and valueOf() below notes the
                    // unexpected value instead of '=' being read as an option.
                    if (next < word.size() && word[next] == '=')
                        break;
                }
                pos = next;
            }
            // name is the last option looked at. If it takes a value and ended the word, valueOf()
            // takes the next word; if it is unknown, valueOf() does nothing.
            if (!valueFound)
                valueOf(name, word);
        } else {
            line.m_positional.push_back(word);
        }
        // valueOf() may have moved at to the end in search of a value, and the loop's own step
        // would then go past it.
        if (at == words.end())
            break;
    }
    return line;
}

std::string ParsedLine::errorText() const
{
    // Qt tells a value's failure, the last, before any unknown name.
    if (m_valueFailure == ParseFailure::MissingValue)
        return "Missing value after '" + m_valueFailureName + "'.";
    if (m_valueFailure == ParseFailure::UnexpectedValue)
        return "Unexpected value after '" + m_valueFailureName + "'.";
    if (m_unknown.size() == 1)
        return "Unknown option '" + m_unknown.front() + "'.";
    if (m_unknown.empty())
        return {};
    std::string names;
    // Names stand in the order given, and one given twice is listed twice.
    for (const std::string& name : m_unknown)
        names += (names.empty() ? "" : ", ") + name;
    return "Unknown options: " + names + ".";
}

} // namespace cli
