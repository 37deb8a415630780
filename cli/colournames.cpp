/*
 * Turns a colour's text into 16-bit channels, and those channels back into 8-bit forms.
 * colourNamed sends text that starts with # to hexColour, where the number of digits decides the
 * form; other text is lower-cased, stripped of blanks and sought by bisection in a sorted table.
 * Both ways end in nullopt for what they cannot read. The table holds 8 bits a channel, widened by
 * 257 on the way out, and eightOf brings such a value back to the same 8 bits, so a named colour's
 * rgba() equals its table entry.
 */
#include "colournames.h"

#include "utf8text.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace cli {

namespace {

// One row of the table: a lower-case name and its colour as 0xAARRGGBB. The name views a string
// literal, so it needs no storage of its own.
struct Known {
    std::string_view name;
    std::uint32_t rgba;
};

// In the order of their names, to be searched.
constexpr Known known[] = {
    {"aliceblue", 0xfff0f8ff},
    {"antiquewhite", 0xfffaebd7},
    {"aqua", 0xff00ffff},
    {"aquamarine", 0xff7fffd4},
    {"azure", 0xfff0ffff},
    {"beige", 0xfff5f5dc},
    {"bisque", 0xffffe4c4},
    {"black", 0xff000000},
    {"blanchedalmond", 0xffffebcd},
    {"blue", 0xff0000ff},
    {"blueviolet", 0xff8a2be2},
    {"brown", 0xffa52a2a},
    {"burlywood", 0xffdeb887},
    {"cadetblue", 0xff5f9ea0},
    {"chartreuse", 0xff7fff00},
    {"chocolate", 0xffd2691e},
    {"coral", 0xffff7f50},
    {"cornflowerblue", 0xff6495ed},
    {"cornsilk", 0xfffff8dc},
    {"crimson", 0xffdc143c},
    {"cyan", 0xff00ffff},
    {"darkblue", 0xff00008b},
    {"darkcyan", 0xff008b8b},
    {"darkgoldenrod", 0xffb8860b},
    {"darkgray", 0xffa9a9a9},
    {"darkgreen", 0xff006400},
    {"darkgrey", 0xffa9a9a9},
    {"darkkhaki", 0xffbdb76b},
    {"darkmagenta", 0xff8b008b},
    {"darkolivegreen", 0xff556b2f},
    {"darkorange", 0xffff8c00},
    {"darkorchid", 0xff9932cc},
    {"darkred", 0xff8b0000},
    {"darksalmon", 0xffe9967a},
    {"darkseagreen", 0xff8fbc8f},
    {"darkslateblue", 0xff483d8b},
    {"darkslategray", 0xff2f4f4f},
    {"darkslategrey", 0xff2f4f4f},
    {"darkturquoise", 0xff00ced1},
    {"darkviolet", 0xff9400d3},
    {"deeppink", 0xffff1493},
    {"deepskyblue", 0xff00bfff},
    {"dimgray", 0xff696969},
    {"dimgrey", 0xff696969},
    {"dodgerblue", 0xff1e90ff},
    {"firebrick", 0xffb22222},
    {"floralwhite", 0xfffffaf0},
    {"forestgreen", 0xff228b22},
    {"fuchsia", 0xffff00ff},
    {"gainsboro", 0xffdcdcdc},
    {"ghostwhite", 0xfff8f8ff},
    {"gold", 0xffffd700},
    {"goldenrod", 0xffdaa520},
    {"gray", 0xff808080},
    {"green", 0xff008000},
    {"greenyellow", 0xffadff2f},
    {"grey", 0xff808080},
    {"honeydew", 0xfff0fff0},
    {"hotpink", 0xffff69b4},
    {"indianred", 0xffcd5c5c},
    {"indigo", 0xff4b0082},
    {"ivory", 0xfffffff0},
    {"khaki", 0xfff0e68c},
    {"lavender", 0xffe6e6fa},
    {"lavenderblush", 0xfffff0f5},
    {"lawngreen", 0xff7cfc00},
    {"lemonchiffon", 0xfffffacd},
    {"lightblue", 0xffadd8e6},
    {"lightcoral", 0xfff08080},
    {"lightcyan", 0xffe0ffff},
    {"lightgoldenrodyellow", 0xfffafad2},
    {"lightgray", 0xffd3d3d3},
    {"lightgreen", 0xff90ee90},
    {"lightgrey", 0xffd3d3d3},
    {"lightpink", 0xffffb6c1},
    {"lightsalmon", 0xffffa07a},
    {"lightseagreen", 0xff20b2aa},
    {"lightskyblue", 0xff87cefa},
    {"lightslategray", 0xff778899},
    {"lightslategrey", 0xff778899},
    {"lightsteelblue", 0xffb0c4de},
    {"lightyellow", 0xffffffe0},
    {"lime", 0xff00ff00},
    {"limegreen", 0xff32cd32},
    {"linen", 0xfffaf0e6},
    {"magenta", 0xffff00ff},
    {"maroon", 0xff800000},
    {"mediumaquamarine", 0xff66cdaa},
    {"mediumblue", 0xff0000cd},
    {"mediumorchid", 0xffba55d3},
    {"mediumpurple", 0xff9370db},
    {"mediumseagreen", 0xff3cb371},
    {"mediumslateblue", 0xff7b68ee},
    {"mediumspringgreen", 0xff00fa9a},
    {"mediumturquoise", 0xff48d1cc},
    {"mediumvioletred", 0xffc71585},
    {"midnightblue", 0xff191970},
    {"mintcream", 0xfff5fffa},
    {"mistyrose", 0xffffe4e1},
    {"moccasin", 0xffffe4b5},
    {"navajowhite", 0xffffdead},
    {"navy", 0xff000080},
    {"oldlace", 0xfffdf5e6},
    {"olive", 0xff808000},
    {"olivedrab", 0xff6b8e23},
    {"orange", 0xffffa500},
    {"orangered", 0xffff4500},
    {"orchid", 0xffda70d6},
    {"palegoldenrod", 0xffeee8aa},
    {"palegreen", 0xff98fb98},
    {"paleturquoise", 0xffafeeee},
    {"palevioletred", 0xffdb7093},
    {"papayawhip", 0xffffefd5},
    {"peachpuff", 0xffffdab9},
    {"peru", 0xffcd853f},
    {"pink", 0xffffc0cb},
    {"plum", 0xffdda0dd},
    {"powderblue", 0xffb0e0e6},
    {"purple", 0xff800080},
    {"red", 0xffff0000},
    {"rosybrown", 0xffbc8f8f},
    {"royalblue", 0xff4169e1},
    {"saddlebrown", 0xff8b4513},
    {"salmon", 0xfffa8072},
    {"sandybrown", 0xfff4a460},
    {"seagreen", 0xff2e8b57},
    {"seashell", 0xfffff5ee},
    {"sienna", 0xffa0522d},
    {"silver", 0xffc0c0c0},
    {"skyblue", 0xff87ceeb},
    {"slateblue", 0xff6a5acd},
    {"slategray", 0xff708090},
    {"slategrey", 0xff708090},
    {"snow", 0xfffffafa},
    {"springgreen", 0xff00ff7f},
    {"steelblue", 0xff4682b4},
    {"tan", 0xffd2b48c},
    {"teal", 0xff008080},
    {"thistle", 0xffd8bfd8},
    {"tomato", 0xffff6347},
    {"transparent", 0x00000000},
    {"turquoise", 0xff40e0d0},
    {"violet", 0xffee82ee},
    {"wheat", 0xfff5deb3},
    {"white", 0xffffffff},
    {"whitesmoke", 0xfff5f5f5},
    {"yellow", 0xffffff00},
    {"yellowgreen", 0xff9acd32},
};

// A row lost or added by accident stops the build here.
static_assert(std::size(known) == 148);

// Compares each name with the one before it, strictly, so that a name listed twice fails as well
// as one out of place. The bisection in colourNamed relies on this order; the check runs while
// compiling and costs nothing later.
constexpr bool inOrder()
{
    for (std::size_t k = 1; k < std::size(known); ++k)
        if (!(known[k - 1].name < known[k].name))
            return false;
    return true;
}
static_assert(inOrder());

// The value of one hex digit in either case, or -1, which hexNumber passes on as its own failure.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The number that `count` hex digits from `at` write; -1 for any other
// character.
int hexNumber(std::string_view digits, std::size_t at, std::size_t count)
{
    // The callers ask for at most four digits, so the value stays within 0xffff and fills no sign
    // bit. They also see to it that at + count lies inside the text, which is not tested here.
    int value = 0;
    for (std::size_t k = at; k < at + count; ++k) {
        const int digit = hexDigit(digits[k]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

// `digits` is the text after the #. Each channel is widened to 16 bits so that the largest digit
// value becomes 0xffff. A channel that fails to read is -1, and the multiplications keep it
// negative, so one test after the switch catches a bad digit in whichever channel it stands.
std::optional<NamedColour> hexColour(std::string_view digits)
{
    int a = 0xffff, r = -1, g = -1, b = -1;
    // Widens 12 bits to 16 by repeating the top four below: 0xabc becomes 0xabc0 | 0xa = 0xabca,
    // and 0xfff becomes 0xffff.
    const auto spread = [](int twelve) { return twelve < 0 ? -1 : (twelve << 4) | (twelve >> 8); };
    switch (digits.size()) {
    case 3:
        // One digit is repeated four times: 8 * 0x1111 = 0x8888.
        r = hexNumber(digits, 0, 1) * 0x1111, g = hexNumber(digits, 1, 1) * 0x1111,
        b = hexNumber(digits, 2, 1) * 0x1111;
        break;
    case 6:
        // Two digits are repeated once: 0x8c * 0x101 = 0x8c8c.
        r = hexNumber(digits, 0, 2) * 0x101, g = hexNumber(digits, 2, 2) * 0x101, b = hexNumber(digits, 4, 2) * 0x101;
        break;
    case 8:
        // With eight digits the alpha comes first, before the red.
        a = hexNumber(digits, 0, 2) * 0x101, r = hexNumber(digits, 2, 2) * 0x101,
        g = hexNumber(digits, 4, 2) * 0x101, b = hexNumber(digits, 6, 2) * 0x101;
        break;
    case 9:
        r = spread(hexNumber(digits, 0, 3)), g = spread(hexNumber(digits, 3, 3)), b = spread(hexNumber(digits, 6, 3));
        break;
    case 12:
        r = hexNumber(digits, 0, 4), g = hexNumber(digits, 4, 4), b = hexNumber(digits, 8, 4);
        break;
    default:
        // Other lengths name nothing, a lone # and four digits among them.
        return std::nullopt;
    }
    if (a < 0 || r < 0 || g < 0 || b < 0)
        return std::nullopt;
    return NamedColour{std::uint16_t(r), std::uint16_t(g), std::uint16_t(b), std::uint16_t(a)};
}

// 16 bits of a channel to 8, to the nearest: x / 257, rounded.
std::uint32_t eightOf(std::uint16_t x)
{
    // Division by 257 without dividing: for x = 0x8080 = 32896, y is 33024, y >> 8 is 129, and
    // 32895 >> 8 gives 128 = 0x80. The largest x, 65535, gives 255, so the result does not spill
    // into the next channel.
    const std::uint32_t y = std::uint32_t(x) + 128u;
    return (y - (y >> 8)) >> 8;
}

} // namespace

std::uint32_t NamedColour::rgba() const
{
    return eightOf(alpha) << 24 | eightOf(red) << 16 | eightOf(green) << 8 | eightOf(blue);
}

std::string NamedColour::name() const
{
    constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    // Takes four bits at a time from bit 20 down to bit 0, six digits in all. The alpha lies above
    // them and is left out: 0xffff8c00 becomes #ff8c00.
    for (int shift = 20; shift >= 0; shift -= 4)
        text += digits[(rgba() >> shift) & 0xfu];
    return text;
}

std::optional<NamedColour> colourNamed(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    if (text.front() == '#')
        return hexColour(text.substr(1));
    // Qt reads at most 255 characters of UTF-16, lower-cased and as
    // Latin-1, where a character beyond it, or a nul, ends
    // the name.
    if (utf8::toUtf16(text).size() > 255)
        return std::nullopt;
    // Gathers the name in the table's own spelling, so that the search can compare bytes.
    std::string name;
    for (std::size_t at = 0; at < text.size();) {
        const utf8::Character c = utf8::characterAt(text, at);
        at += c.length;
        // Ends the name but does not refuse it: what was gathered so far is still looked up.
        if (c.codePoint == 0 || c.codePoint > 0xff)
            break;
        // Blanks are dropped wherever they stand, so "Light Blue" is sought as "lightblue".
        if (c.codePoint == '\t' || c.codePoint == ' ')
            continue;
        // Latin-1 beyond ASCII names no colour, in either case.
        name += c.codePoint >= 'A' && c.codePoint <= 'Z' ? char(c.codePoint - 'A' + 'a')
                : c.codePoint < 0x80                     ? char(c.codePoint)
                                                         : '\x80';
    }
    // The bisection gives the first entry not before the name, which may be another name or the
    // table's end; hence the test for equality after it.
    const auto found = std::lower_bound(std::begin(known), std::end(known), name,
                                        [](const Known& entry, const std::string& sought) { return entry.name < sought; });
    if (found == std::end(known) || found->name != name)
        return std::nullopt;
    // Repeats the 8 bits in both bytes: 0x8c * 257 = 0x8c8c.
    const auto sixteen = [&](int shift) { return std::uint16_t(((found->rgba >> shift) & 0xffu) * 257u); };
    return NamedColour{sixteen(16), sixteen(8), sixteen(0), sixteen(24)};
}

} // namespace cli
