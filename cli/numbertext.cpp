/*
 * Reads numbers from command line words and writes a double back as text. The readers strip what
 * may surround a number, check its form by hand and only then let std::from_chars convert it, so
 * that the accepted spellings are decided here and from_chars settles the value and its range. The
 * stricter readers refuse spaces, signs or infinities first and then call the lenient ones. Bad
 * input gives nullopt and no exception of its own. Writing works on decimal digits held as text,
 * which keeps the rounding under this code's control.
 */
#include "numbertext.h"

#include "utf8text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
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
        // The point itself is not counted: for ".5" end is 0 and fraction 2, which adds one digit,
        // while "." adds none and is refused below.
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
        // An exponent letter must be followed by a digit, so "1e" and "1e+" fail.
        if (end == exponent)
            return false;
    }
    return end == text.size();
}

constexpr bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// Where `text` begins or ends in a space, as QChar::isSpace() tells it.
bool spaceAround(std::string_view text)
{
    // Once the loop is done, space tells of the last character, since a space at the front has
    // already returned. Empty text gives false.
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

std::optional<double> toDouble(std::string_view text)
{
    // The characters between the spaces, each ASCII or the minus sign.
    std::size_t first = std::string_view::npos, end = 0;
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::characterAt(text, at);
        if (!utf8::isSpace(c.codePoint)) {
            // first starts as npos, the largest value, so the minimum keeps the first character
            // that is no space, while end moves on to the latest. Spaces in between stay: " 1 2 "
            // leaves "1 2", which decimalForm() refuses.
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
    // from_chars would also take words such as "infinity", so the form is checked before it is
    // called.
    if (!decimalForm(plain))
        return std::nullopt;
    // from_chars does not take a leading plus; decimalForm() has made sure that a single sign at
    // most stands here.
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
    // Empty text, a lone sign and a second sign all fail here. "+-5" stops at the minus, so
    // dropping the plus below cannot turn it into -5.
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
    // Compared while still 64 bits wide: with a 32-bit int, 2147483648 is refused instead of being
    // cut down by the cast.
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
    // No sign and no space gets past this, while leading zeros do: "007" is 7. A number too long
    // for 64 bits passes here and is refused by toLongLong().
    if (text.empty() || digitsFrom(text, 0) != text.size())
        return std::nullopt;
    return toLongLong(text);
}

std::string numberText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0)
        return "0"; // and no sign for -0, as Qt writes it
    // The exact digits, rounded to six with a tie away from zero, as Qt's
    // conversion rounds them (printf's would go to the even one).
    char exact[128];
    // One digit, a point and 60 more, which fit the buffer with the exponent. The sign is left out
    // here and put back when the text is built.
    std::snprintf(exact, sizeof exact, "%.60e", std::fabs(value));
    std::string digits;
    const char* at = exact;
    for (; *at && *at != 'e'; ++at)
        if (*at >= '0' && *at <= '9')
            digits += *at;
    int exponent = std::atoi(at + 1);
    constexpr std::size_t precision = 6;
    // The seventh digit decides: 100000.5 has the digits 1000005, so it is rounded up to 100001.
    const bool up = digits[precision] >= '5';
    digits.resize(precision);
    if (up) {
        std::size_t k = precision;
        while (k > 0 && digits[k - 1] == '9')
            digits[--k] = '0';
        // All six digits were nines and are now zeros. 999999.5 becomes 000000, then 100000 with
        // the exponent raised from 5 to 6, and so is written 1e+06.
        if (k == 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[k - 1];
        }
    }
    // Trailing zeros go before the layout is chosen; the last branch puts back those that stand
    // before the point.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= int(precision)) {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += '.' + digits.substr(1);
        const std::string power = std::to_string(std::abs(exponent));
        text += std::string(exponent < 0 ? "e-" : "e+") + (power.size() < 2 ? "0" : "") + power;
    } else if (exponent < 0) {
        // For 0.0926 the digits are 926 and the exponent -2, so one zero follows the point.
        text += "0." + std::string(std::size_t(-exponent - 1), '0') + digits;
    } else {
        const std::size_t whole = std::size_t(exponent) + 1;
        // 1200 has the digits 12 and four whole places, so two zeros are added; 2.5 has one whole
        // place and is split after the 2.
        if (digits.size() <= whole)
            text += digits + std::string(whole - digits.size(), '0');
        else
            text += digits.substr(0, whole) + '.' + digits.substr(whole);
    }
    return text;
}

} // namespace cli
