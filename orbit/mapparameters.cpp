/*
 * Gives the map's parameters one numbering, shared by parameterNames and parameterAt, and builds
 * on it the reading and writing of maps as text. MapReading looks a name up, parses its value with
 * readExact and stores it over the defaults; setText and mapText go the other way through
 * exactText. Refusals travel as strings, empty meaning success. Since assign judges one parameter
 * at a time, check belongs after the last of them: its bound joins mix and steepness.
 */
#include "mapparameters.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace orbit {

namespace {

std::string quoted(std::string_view text)
{
    std::string quote = "'";
    quote += text;
    quote += '\'';
    return quote;
}

std::string allNames()
{
    std::string names;
    for (const std::string_view name : parameterNames)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<std::size_t> parameterIndex(std::string_view name)
{
    const auto found = std::find(parameterNames.begin(), parameterNames.end(), name);
    if (found == parameterNames.end())
        return std::nullopt;
    return std::size_t(found - parameterNames.begin());
}

double& parameterAt(MapParameters& map, std::size_t index)
{
    // The weights come first, row by row and counted from 1: index 5 gives row 5 / 3 + 1 = 2 and
    // column 5 % 3 + 1 = 3, which is w23.
    if (index < 9)
        return map.weight(int(index / 3) + 1, int(index % 3) + 1);
    switch (index) {
    case 9:
        return map.scalars.gain;
    case 10:
        return map.scalars.mix;
    case 11:
        return map.scalars.zshift;
    case 12:
        return map.scalars.steepness;
    case 13:
        return map.start.x;
    case 14:
        return map.start.y;
    // The index is not range-checked: 15 and anything above it land here.
    default:
        return map.start.z;
    }
}

double parameterAt(const MapParameters& map, std::size_t index)
{
    // The cast lets both overloads share one table; the reference is only read, so the const map
    // stays untouched.
    return parameterAt(const_cast<MapParameters&>(map), index);
}

bool differsFromDefault(const MapParameters& map, std::size_t index)
{
    static const MapParameters standard;
    // Compared as bits because == holds -0.0 and 0.0 equal: a start of x0 = -0 counts as different
    // and is written out.
    return std::bit_cast<std::uint64_t>(parameterAt(map, index)) !=
           std::bit_cast<std::uint64_t>(parameterAt(standard, index));
}

std::string exactText(double value)
{
    char text[32];
    // The longest shortest form of a double has 24 characters, so the buffer suffices. No
    // terminating zero is written; the length comes from the returned pointer.
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::string setText(const MapParameters& map)
{
    std::string set;
    for (std::size_t p = 0; p < parameterNames.size(); ++p)
        if (differsFromDefault(map, p)) {
            if (!set.empty())
                set += ',';
            set += parameterNames[p];
            set += '=';
            set += exactText(parameterAt(map, p));
        }
    return set;
}

std::optional<double> readExact(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view unsigned_ = text.substr(negative ? 1 : 0);
    const bool hex = unsigned_.size() > 2 && unsigned_[0] == '0' && (unsigned_[1] == 'x' || unsigned_[1] == 'X');
    // from_chars reads a sign of its own, and takes hexadecimal digits
    // without their 0x.
    const std::string_view digits = hex ? unsigned_.substr(2) : text;
    // With the 0x cut off, from_chars would take 0x-1p3 as -8, so a sign is accepted only in front
    // of the prefix.
    if (digits.empty() || (hex && (digits.front() == '-' || digits.front() == '+')))
        return std::nullopt;
    double value = 0;
    const auto read = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      hex ? std::chars_format::hex : std::chars_format::general);
    // from_chars stops quietly at the first character it cannot use, as at the x of 1.5x, hence
    // the test of the end pointer. It also accepts inf and nan, which isfinite turns away.
    if (read.ec != std::errc() || read.ptr != digits.data() + digits.size() || !std::isfinite(value))
        return std::nullopt;
    // A decimal's sign was read with its digits, a hexadecimal's was cut off: -0x1p-1 is read as
    // 0.5 and negated here.
    return hex && negative ? -value : value;
}

std::string MapReading::assign(std::string_view name, std::string_view value)
{
    const std::optional<std::size_t> index = parameterIndex(name);
    if (!index)
        return "the map has no parameter " + quoted(name) + "; it has " + allNames();
    const std::optional<double> number = readExact(value);
    if (!number)
        return std::string(name) + " takes a finite number, not " + quoted(value);
    if (m_given[*index])
        return std::string(name) + " is given more than once";
    // Marked only after every test has passed, so a refused call changes neither the map nor the
    // marks.
    m_given[*index] = true;
    parameterAt(m_map, *index) = *number;
    return {};
}

std::string MapReading::readText(std::string_view text, std::string_view source)
{
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the last line would be read for ever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (const std::size_t comment = line.find('#'); comment != std::string_view::npos)
            line = line.substr(0, comment);
        line = trimmed(line);
        if (line.empty())
            continue;
        const std::string where = std::string(source) + " line " + std::to_string(lineNumber) + ": ";
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            return where + "NAME = VALUE expected, not " + quoted(line);
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (const std::string why = assign(name, value); !why.empty())
            return where + why;
    }
    return {};
}

std::string MapReading::check() const
{
    const MapScalars& scalars = m_map.scalars;
    // At the defaults this is (1 + 0.5) * 10 = 15. The max keeps mix bounded even when steepness
    // is 0. Written as a negated <= so that a NaN would be refused too.
    if (!((1 + std::abs(scalars.mix)) * std::max(1.0, std::abs(scalars.steepness)) <= mostSteepness))
        return "steepness " + exactText(scalars.steepness) + " with mix " + exactText(scalars.mix) +
               " is too steep for the orbit's faults to be watched; (1 + |mix|) max(1, |steepness|) is at most " +
               exactText(mostSteepness);
    return {};
}

std::string mapText(const MapParameters& map)
{
    std::string text;
    for (std::size_t i = 0; i < parameterNames.size(); ++i)
        text += std::string(parameterNames[i]) + " = " + exactText(parameterAt(map, i)) + "\n";
    return text;
}

} // namespace orbit
