/*
 * Reads a palette file's bytes into a list of colours, or into a reason for refusing them.
 * readPalette() takes one line at a time off the front, lets the first line settle the format, and
 * passes each line that may hold a colour to the parser for its form. Those parsers return nothing
 * for malformed text, and the first such line ends the reading. Whenever a reason is set, the list
 * of colours comes back empty.
 */
#include "palettefile.h"

#include <charconv>
#include <optional>

namespace shading {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A whole number from 0 to 255, all of `text`.
std::optional<int> channel(std::string_view text)
{
    int value = -1;
    // Three characters at most, so the number cannot overflow an int; "007" is taken as 7, "0255"
    // is refused.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    // The parse stops at the first character that is no digit, so "12a" is caught by where it
    // stopped. It also takes a minus sign, hence the test for less than 0.
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    if (read.ec != std::errc() || read.ptr != text.data() + text.size() || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

std::optional<picture::Rgb> hexColour(std::string_view text)
{
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    int value = 0;
    const auto read = std::from_chars(text.data() + 1, text.data() + 7, value, 16);
    if (read.ec != std::errc() || read.ptr != text.data() + 7)
        return std::nullopt;
    // For "#ff8000" this gives 255, 128 and 0.
    return picture::rgb(value >> 16 & 0xff, value >> 8 & 0xff, value & 0xff);
}

std::optional<picture::Rgb> commaColour(std::string_view text)
{
    std::optional<int> channels[3];
    for (int k = 0; k < 3; ++k) {
        // The third channel takes all that is left, so a fourth number fails there: "1,2,3,4"
        // leaves "3,4", which is no whole number. Blanks around each number are allowed.
        const std::size_t comma = k < 2 ? text.find(',') : text.size();
        if (comma == std::string_view::npos)
            return std::nullopt;
        channels[k] = channel(trimmed(text.substr(0, comma)));
        if (!channels[k])
            return std::nullopt;
        text.remove_prefix(k < 2 ? comma + 1 : comma);
    }
    return picture::rgb(*channels[0], *channels[1], *channels[2]);
}

// "R G B", and perhaps a name after them.
std::optional<picture::Rgb> gimpColour(std::string_view text)
{
    int channels[3];
    for (int& each : channels) {
        // The blanks before each number go here, so any run of spaces or tabs parts the channels.
        // "255 128 0 Orange" leaves " Orange", which is ignored.
        text = trimmed(text);
        std::size_t end = 0;
        while (end < text.size() && !isBlank(text[end]))
            ++end;
        const std::optional<int> value = channel(text.substr(0, end));
        if (!value)
            return std::nullopt;
        each = *value;
        text.remove_prefix(end);
    }
    if (!text.empty() && !isBlank(text.front()))
        return std::nullopt;
    return picture::rgb(channels[0], channels[1], channels[2]);
}

// At most this much of a refused line is shown.
std::string shown(std::string_view line)
{
    constexpr std::size_t most = 40;
    std::string text;
    // Control characters become question marks, so that a binary file cannot upset the terminal or
    // break the message. The cast keeps bytes from 0x80 up, as in UTF-8 text, from counting as
    // negative where char is signed.
    for (const char c : line.substr(0, most))
        text += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    if (line.size() > most)
        text.append(3, '.');
    return text;
}

} // namespace

PaletteRead readPalette(std::string_view bytes)
{
    PaletteRead read;
    if (bytes.size() > mostPaletteBytes) {
        read.why = "is larger than " + std::to_string(mostPaletteBytes / 1024) + " KiB";
        return read;
    }
    bool gimp = false;
    int number = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // Without a newline `end` is npos, and substr() then takes all that is left, so a last
        // line needs no line end.
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Blank and passed-over lines count too, so that badLine is the line's number in the file.
        ++number;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // A UTF-8 byte order mark would otherwise keep the first line from matching the GIMP
        // heading or from parsing as a colour.
        if (number == 1 && line.starts_with("\xef\xbb\xbf"))
            line.remove_prefix(3);
        const std::string_view text = trimmed(line);
        if (number == 1 && text == "GIMP Palette") {
            gimp = true;
            continue;
        }
        if (text.empty())
            continue;
        std::optional<picture::Rgb> colour;
        if (gimp) {
            // A leading # marks a comment here, but a hex colour in the other kind of file.
            if (text.front() == '#' || text.starts_with("Name:") || text.starts_with("Columns:"))
                continue;
            colour = gimpColour(text);
        } else {
            colour = text.front() == '#' ? hexColour(text) : commaColour(text);
        }
        if (!colour) {
            read.badLine = number;
            read.why = '\'';
            read.why += shown(line);
            read.why += "' is not a colour: ";
            read.why += gimp ? "R G B, whole numbers from 0 to 255" : "r,g,b of whole numbers from 0 to 255, or #rrggbb";
            read.colours.clear();
            return read;
        }
        // Tested before the colour is added, so 256 colours pass and the 257th is refused, with
        // its line.
        if (read.colours.size() == mostPaletteColours) {
            read.badLine = number;
            read.why = "more than " + std::to_string(mostPaletteColours) + " colours";
            read.colours.clear();
            return read;
        }
        read.colours.push_back(*colour);
    }
    // No single line is to blame for too few colours, so badLine stays 0. An empty file ends here
    // as well, with 0 colours.
    if (read.colours.size() < fewestPaletteColours)
        read.why = "holds " + std::to_string(read.colours.size()) + " colour" + (read.colours.size() == 1 ? "" : "s") +
                   "; a palette takes " + std::to_string(fewestPaletteColours) + " to " +
                   std::to_string(mostPaletteColours);
    // A lone colour read before the refusal is dropped.
    if (!read.why.empty())
        read.colours.clear();
    return read;
}

} // namespace shading
