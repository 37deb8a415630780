#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Reading the command line's bytes as characters, as the words that Qt took
// (arguments.h) read: valid UTF-8 by its characters, each other byte a
// character of its own, U+DC80 to U+DCFF.
namespace cli::utf8 {

struct Character {
    char32_t codePoint = 0;
    std::size_t length = 1; // in bytes
};

inline Character characterAt(std::string_view bytes, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t lead = byte(at);
    const Character lone{char32_t(0xDC00 + lead), 1};
    std::size_t length;
    char32_t value;
    char32_t least;
    if (lead < 0x80)
        return {lead, 1};
    if ((lead & 0xE0) == 0xC0)
        length = 2, value = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, value = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, value = lead & 0x07, least = 0x10000;
    else
        return lone;
    if (at + length > bytes.size())
        return lone;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return lone;
        value = value << 6 | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return lone;
    return {value, length};
}

// The text as UTF-16, as QString holds it.
inline std::u16string toUtf16(std::string_view bytes)
{
    std::u16string units;
    for (std::size_t at = 0; at < bytes.size();) {
        const Character c = characterAt(bytes, at);
        if (c.codePoint >= 0x10000) {
            units += char16_t(0xD800 + ((c.codePoint - 0x10000) >> 10));
            units += char16_t(0xDC00 + ((c.codePoint - 0x10000) & 0x3FF));
        } else {
            units += char16_t(c.codePoint);
        }
        at += c.length;
    }
    return units;
}

// Back to the bytes that toUtf16 read.
inline std::string fromUtf16(std::u16string_view units)
{
    std::string bytes;
    for (std::size_t at = 0; at < units.size(); ++at) {
        char32_t c = units[at];
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++at] - 0xDC00);
        else if (c >= 0xDC80 && c <= 0xDCFF) {
            bytes += char(c - 0xDC00);
            continue;
        }
        if (c < 0x80) {
            bytes += char(c);
        } else if (c < 0x800) {
            bytes += char(0xC0 | (c >> 6));
            bytes += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            bytes += char(0xE0 | (c >> 12));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        } else {
            bytes += char(0xF0 | (c >> 18));
            bytes += char(0x80 | ((c >> 12) & 0x3F));
            bytes += char(0x80 | ((c >> 6) & 0x3F));
            bytes += char(0x80 | (c & 0x3F));
        }
    }
    return bytes;
}

// A space as QChar::isSpace() tells it: the Unicode separators and the
// controls from tab to carriage return, and next line.
constexpr bool isSpace(char32_t c)
{
    return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

} // namespace cli::utf8
