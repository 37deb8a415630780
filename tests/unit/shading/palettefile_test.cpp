// Palette files of each kind, read into their colours, and the refusals,
// each naming the line.
#include "shading/palettefile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using picture::rgb;

// One palette text and what reading it must give. badLine counts from 1, blank lines included, and
// is 0 when nothing is refused or when the fault belongs to the file as a whole, such as its size
// or too few colours. says is a piece of the message, not the whole of it.
struct PaletteCase {
    const char* name;
    std::string bytes;
    std::vector<picture::Rgb> colours; // empty: refused
    int badLine;
    const char* says;
};

TEST(PaletteFile, ReadsEachKindAndRefusesTheRestByItsLine)
{
    // The same three colours are written in each accepted form: 18,52,171 is also #1234ab, as 0x12
    // is 18, 0x34 is 52 and 0xab is 171.
    const std::vector<picture::Rgb> three{rgb(0, 0, 0), rgb(255, 128, 7), rgb(18, 52, 171)};
    const std::string many = [] {
        std::string lines;
        // The remainder keeps the number within 0 to 255, so the count alone is at fault: the last
        // line, for i = 256, is 0,0,0 again and would be the 257th colour.
        for (int i = 0; i < 257; ++i)
            lines += std::to_string(i % 256) + ",0,0\n";
        return lines;
    }();
    for (const PaletteCase& c : {
             PaletteCase{"gimp", "GIMP Palette\nName: three\nColumns: 3\n# made by hand\n  0   0   0\tBlack\n255 128 "
                                 "  7 Orange\n\n 18  52 171\n",
                         three, 0, ""},
             PaletteCase{"gimp_crlf", "GIMP Palette\r\n0 0 0\r\n255 128 7\r\n18 52 171\r\n", three, 0, ""},
             PaletteCase{"csv", "0,0,0\n255, 128, 7\n\n18,52,171", three, 0, ""},
             PaletteCase{"hex", "#000000\n#FF8007\n#1234ab\n", three, 0, ""},
             PaletteCase{"mixed", "\xef\xbb\xbf#000000\r\n255,128,7\n#1234AB\n", three, 0, ""},
             PaletteCase{"two_numbers", "0,0,0\n1,2\n", {}, 2, "'1,2' is not a colour"},
             PaletteCase{"four_numbers", "0,0,0\n1,2,3,4\n", {}, 2, "'1,2,3,4' is not a colour"},
             PaletteCase{"beyond_255", "0,0,0\n\n256,0,0\n", {}, 3, "'256,0,0'"},
             PaletteCase{"negative", "-1,0,0\n0,0,0\n", {}, 1, "'-1,0,0'"},
             PaletteCase{"fraction", "0.5,0,0\n0,0,0\n", {}, 1, "'0.5,0,0'"},
             PaletteCase{"hex_short", "#fff\n#000000\n", {}, 1, "'#fff'"},
             PaletteCase{"hex_not_hex", "#000000\n#12345g\n", {}, 2, "'#12345g'"},
             PaletteCase{"gimp_two_numbers", "GIMP Palette\n0 0 0\n10 20\n", {}, 3, "R G B, whole numbers"},
             PaletteCase{"gimp_commas", "GIMP Palette\n0,0,0\n", {}, 2, "'0,0,0'"},
             PaletteCase{"gimp_not_first", "\nGIMP Palette\n0 0 0\n1 1 1\n", {}, 2, "'GIMP Palette'"},
             PaletteCase{"a_control_character", "0,0,0\n\x01\x02\n", {}, 2, "'?" "?' is not a colour"},
             PaletteCase{"one_colour", "#102030\n", {}, 0, "holds 1 colour; a palette takes 2 to 256"},
             PaletteCase{"empty", "", {}, 0, "holds 0 colours"},
             PaletteCase{"gimp_without_colours", "GIMP Palette\nName: none\n", {}, 0, "holds 0 colours"},
             PaletteCase{"too_many", many, {}, 257, "more than 256 colours"},
             PaletteCase{"too_large", std::string(shading::mostPaletteBytes + 1, '\n'), {}, 0, "larger than 1024 KiB"},
         }) {
        SCOPED_TRACE(c.name);
        const shading::PaletteRead read = shading::readPalette(c.bytes);
        EXPECT_EQ(read.colours, c.colours);
        EXPECT_EQ(read.badLine, c.badLine);
        EXPECT_NE(read.why.find(c.says), std::string::npos) << read.why;
        // Colours and a message exclude each other: a palette that is read leaves why empty, and a
        // refusal gives a reason and no colours.
        EXPECT_EQ(read.why.empty(), !c.colours.empty()) << read.why;
    }
}

// At most 256 colours are taken, and as many lines as a file of its size
// holds.
TEST(PaletteFile, TakesTheMostColours)
{
    std::string lines;
    // The 256 blues from #000000 to #0000ff. Below 16 the lambda gives a single digit, so a zero
    // goes before it: 10 becomes 0a, while 171 becomes ab, from 171 >> 4 = 10 and 171 & 15 = 11.
    for (int i = 0; i < 256; ++i)
        lines += "#0000" + std::string(i < 16 ? "0" : "") + [i] {
            static constexpr char digits[] = "0123456789abcdef";
            std::string hex;
            if (i >= 16)
                hex += digits[i >> 4];
            hex += digits[i & 15];
            return hex;
        }() + "\n";
    const shading::PaletteRead read = shading::readPalette(lines);
    // A wrong count stops the test here, as the loop below indexes 256 colours.
    ASSERT_EQ(read.colours.size(), 256u) << read.why;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(read.colours[std::size_t(i)], rgb(0, 0, i));
}

} // namespace
