#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Numbers of the command line, read from its UTF-8 words as Qt's
// QString::toDouble, toLongLong and toInt read them (the C locale, no
// digit groups): nullopt where Qt's reading says it fails.
namespace cli {

// "1", "+1", "-0", ".5", "5.", "1e3", "1E-3", with spaces around it (as
// QChar::isSpace() tells them) and U+2212 for a minus sign; "nan", "inf",
// "+inf", "-inf" in any case. Not a number beyond the largest double, nor
// a number not 0 that rounds to 0.
std::optional<double> toDouble(std::string_view text);

// Decimal digits with a sign, and ASCII spaces around them, within range.
std::optional<std::int64_t> toLongLong(std::string_view text);
std::optional<int> toInt(std::string_view text);

// As the command line takes a value: a finite toDouble() with nothing
// around it, and a whole number of decimal digits alone, within range.
std::optional<double> finiteNumber(std::string_view text);
std::optional<std::int64_t> wholeNumber(std::string_view text);

// Whether `text` begins or ends in a space, as QChar::isSpace() tells it:
// where QString::trimmed() would change it.
bool spaceAround(std::string_view text);

// `value` as QString::arg(double) writes it: 'g' with six significant
// digits, in the C locale ("0.0926", "1e+06", "inf", "nan").
std::string numberText(double value);

} // namespace cli
