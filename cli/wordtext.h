#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

// The command line's words taken apart as its readers need, on their
// bytes: the separators and the case they look at are ASCII.
namespace cli {

// The words of `text` between each `separator`, empty ones too, as
// QString::split gives them.
inline std::vector<std::string> split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find(separator, from);
        parts.emplace_back(text.substr(from, end == std::string_view::npos ? std::string_view::npos : end - from));
        if (end == std::string_view::npos)
            return parts;
        from = end + 1;
    }
}

inline std::string joined(const std::vector<std::string>& parts, std::string_view between)
{
    std::string text;
    for (std::size_t k = 0; k < parts.size(); ++k)
        text += (k ? std::string(between) : std::string()) + parts[k];
    return text;
}

inline char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

inline std::string lowered(std::string text)
{
    for (char& c : text)
        c = lowered(c);
    return text;
}

inline std::string uppered(std::string text)
{
    for (char& c : text)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return text;
}

// Whether `text` ends in `ending`, a lower-case ASCII word, in any case.
inline bool endsInAnyCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size())
        return false;
    const std::string_view end = text.substr(text.size() - ending.size());
    return std::equal(end.begin(), end.end(), ending.begin(), [](char a, char b) { return lowered(a) == b; });
}

// What follows the last dot of the file's own name, as QFileInfo::suffix()
// tells it; empty where its name has no dot.
inline std::string suffixOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

} // namespace cli
