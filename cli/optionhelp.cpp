#include "optionhelp.h"

#include "utf8text.h"

#include <algorithm>

namespace cli {

namespace {

// Widths are counted as Qt counts them, in UTF-16 units.
using Units = std::u16string;

Units padded(Units text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), u' ');
    return text;
}

// One option's lines: its names in a column of `nameWidth`, broken into
// pieces where longer, and its help beside them, broken at the last space
// within the line, else where the line is full, and at each line break.
Units wrapped(const Units& names, std::size_t nameWidth, const Units& help)
{
    const Units indentation = u"  ";
    std::size_t nameAt = 0;
    const auto nextNames = [&] {
        const Units piece = names.substr(std::min(nameAt, names.size()), nameWidth);
        nameAt += piece.size();
        return piece;
    };

    Units text;
    std::size_t lineStart = 0;
    std::ptrdiff_t lastBreakable = -1;
    const std::ptrdiff_t most = 79 - std::ptrdiff_t(indentation.size() + nameWidth + 1);
    std::ptrdiff_t x = 0;
    const std::size_t length = help.size();
    for (std::size_t i = 0; i < length; ++i) {
        ++x;
        const char16_t c = help[i];
        if (utf8::isSpace(c))
            lastBreakable = std::ptrdiff_t(i);
        std::ptrdiff_t breakAt = -1;
        std::size_t nextLineStart = 0;
        if (x > most && lastBreakable != -1) {
            breakAt = lastBreakable;
            nextLineStart = std::size_t(lastBreakable) + 1;
        } else if ((x > most - 1 && lastBreakable == -1) || i == length - 1) {
            breakAt = std::ptrdiff_t(i) + 1;
            nextLineStart = std::size_t(breakAt);
        } else if (c == u'\n') {
            breakAt = std::ptrdiff_t(i);
            nextLineStart = i + 1;
        }
        if (breakAt != -1) {
            text += indentation + padded(nextNames(), nameWidth) + u' ';
            text += help.substr(lineStart, std::size_t(breakAt) - lineStart) + u'\n';
            x = 0;
            lastBreakable = -1;
            lineStart = nextLineStart;
            if (lineStart < length && utf8::isSpace(help[lineStart]))
                ++lineStart; // no line starts with a space
            // Qt's own step: the loop goes on after the line's first
            // character, which is neither counted nor looked at.
            i = lineStart;
        }
    }
    while (nameAt < names.size())
        text += indentation + nextNames() + u'\n';
    return text;
}

} // namespace

std::string optionHelp(std::string_view program, std::string_view description,
                       std::span<const ParserOption> options)
{
    Units text = u"Usage: " + utf8::toUtf16(program);
    if (!options.empty())
        text += u" [options]";
    text += u'\n';
    if (!description.empty())
        text += utf8::toUtf16(description) + u'\n';
    text += u'\n';
    if (!options.empty())
        text += u"Options:\n";
    std::vector<Units> names;
    std::size_t longest = 0;
    for (const ParserOption& option : options) {
        Units named;
        if (option.shortName)
            named += u'-' + utf8::toUtf16(std::string_view(&option.shortName, 1)) + u", ";
        // A name of one character has one dash, as a short one.
        const Units name = utf8::toUtf16(option.name);
        named += (name.size() == 1 ? u"-" : u"--") + name;
        if (option.takesValue())
            named += u" <" + utf8::toUtf16(option.valueName) + u'>';
        longest = std::max(longest, named.size());
        names.push_back(std::move(named));
    }
    const std::size_t nameWidth = std::min<std::size_t>(50, longest + 1);
    for (std::size_t k = 0; k < options.size(); ++k)
        text += wrapped(names[k], nameWidth, utf8::toUtf16(options[k].help));
    return utf8::fromUtf16(text);
}

} // namespace cli
