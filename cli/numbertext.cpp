#include "numbertext.h"

#include "utf8text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace cli {

namespace {

constexpr bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `text` from `at` on as digits; where they end.
std::size_t digitsFrom(std::string_view text, std::size_t at)
{
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// [+-]? then digits with at most one point, at least one digit, then an
// exponent of [eE][+-]?digits.
bool decimalForm(std::string_view text)
{
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    std::size_t end = digitsFrom(text, at);
    std::size_t digits = end - at;
    if (end < text.size() && text[end] == '.') {
        const std::size_t fraction = digitsFrom(text, end + 1);
        digits += fraction - end - 1;
        end = fraction;
    }
    if (digits == 0)
        return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        end = digitsFrom(text, exponent);
        if (end == exponent)
            return false;
    }
    return end == text.size();
}

constexpr bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Where `text` begins or ends in a space, as QChar::isSpace() tells it.
bool spaceAround(std::string_view text)
{
    bool first = true, space = false;
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::characterAt(text, at);
        space = utf8::isSpace(c.codePoint);
        if (first && space)
            return true;
        first = false;
        at += c.length;
    }
    return space;
}

} // namespace

std::optional<double> toDouble(std::string_view text)
{
    // The characters between the spaces, each ASCII or the minus sign.
    std::size_t first = std::string_view::npos, end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::characterAt(text, at);
        if (!utf8::isSpace(c.codePoint)) {
            first = std::min(first, at);
            end = at + c.length;
        }
        at += c.length;
    }
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view inner = text.substr(first, end - first);
    std::string plain;
    for (std::size_t at = 0; at < inner.size();) {
        const utf8::Character c = utf8::characterAt(inner, at);
        at += c.length;
        if (c.codePoint == U'\u2212')
            plain += '-';
        else if (c.codePoint < 0x80)
            plain += char(c.codePoint >= 'A' && c.codePoint <= 'Z' ? c.codePoint - 'A' + 'a' : c.codePoint);
        else
            return std::nullopt;
    }
    if (plain == "nan")
        return std::numeric_limits<double>::quiet_NaN();
    if (plain == "inf" || plain == "+inf")
        return std::numeric_limits<double>::infinity();
    if (plain == "-inf")
        return -std::numeric_limits<double>::infinity();
    if (!decimalForm(plain))
        return std::nullopt;
    const std::string_view number = plain[0] == '+' ? std::string_view(plain).substr(1) : std::string_view(plain);
    double value = 0;
    // Out of range: beyond the largest double, or a number that is not 0
    // and rounds to it.
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || stop != number.data() + number.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> toLongLong(std::string_view text)
{
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes a minus sign, not a plus.
    const std::size_t digits = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
    if (text.size() == digits || digitsFrom(text, digits) != text.size())
        return std::nullopt;
    if (text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> toInt(std::string_view text)
{
    const std::optional<std::int64_t> value = toLongLong(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*value);
}

std::optional<double> finiteNumber(std::string_view text)
{
    if (text.empty() || spaceAround(text))
        return std::nullopt;
    const std::optional<double> value = toDouble(text);
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> wholeNumber(std::string_view text)
{
    if (text.empty() || digitsFrom(text, 0) != text.size())
        return std::nullopt;
    return toLongLong(text);
}

} // namespace cli
