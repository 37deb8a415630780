#include "optiontext.h"

namespace cli {

namespace {

// `text` split at each space, empty words kept.
std::vector<std::string_view> wordsOf(std::string_view text)
{
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const std::size_t space = text.find(' ', start);
        words.push_back(text.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos)
            return words;
        start = space + 1;
    }
}

orbitplot::Refused<std::string> refusedAs(std::string why)
{
    return orbitplot::refused(std::move(why));
}

} // namespace

orbitplot::Checked<std::string, std::vector<GivenOption>> readOptions(std::string_view text, std::string_view source,
                                                                      bool (*allows)(const Option&))
{
    const std::string from(source);
    const std::vector<std::string_view> words = wordsOf(text);
    std::vector<GivenOption> given;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word(words[i]);
        if (word.empty())
            return refusedAs(from + " has two spaces together, or one at an end");
        if (!word.starts_with("--"))
            return refusedAs(from + " holds '" + word + "', which is not an option");
        const std::size_t equals = word.find('=');
        const std::string name = equals == std::string::npos ? word.substr(2) : word.substr(2, equals - 2);
        GivenOption option{optionNamed(std::string_view(name)), {}, word};
        if (!option.option)
            return refusedAs(from + " holds '" + word + "', which this orbitplot cannot follow");
        if (!allows(*option.option))
            return refusedAs(from + " holds '" + word + "', an option that it may not give");
        if (option.option->takesValue() && equals != std::string::npos) {
            option.value = word.substr(equals + 1);
        } else if (option.option->takesValue()) {
            // A value never begins as an option does: "--steps --export=x"
            // gives steps no value, rather than one that is an option.
            if (i + 1 < words.size() && words[i + 1].empty())
                return refusedAs(from + " has two spaces together, or one at an end");
            if (i + 1 >= words.size() || words[i + 1].starts_with("--"))
                return refusedAs(from + " gives no value for --" + name);
            option.value = std::string(words[++i]);
            option.written += ' ' + option.value;
        } else if (equals != std::string::npos)
            return refusedAs(from + " holds '" + word + "', but --" + name + " takes no value");
        for (const GivenOption& before : given)
            if (before.option == option.option)
                return refusedAs(from + " gives --" + name + " a second time, as '" + option.written + "'");
        given.push_back(option);
    }
    return given;
}

} // namespace cli
