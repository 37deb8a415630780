// The refusals' words as Qt's QString::arg and QFileInfo made them.
#include "cli/message.h"
#include "cli/numbertext.h"
#include "cli/wordtext.h"

#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The length is passed along, so a zero byte does not end the text. Bytes that are not UTF-8
// become the replacement character.
QString textOf(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

TEST(MessageText, WritesNumbersAsQtsArgDoes)
{
    // Qt's arg writes six significant digits by default, so many of these sit where rounding or
    // the switch to an exponent happens: 1234567 gives 1.23457e+06, and 1e-4 stays 0.0001 while
    // 1e-5 becomes 1e-05.
    const double numbers[] = {0, -0.0, 1, -1, 0.5, 0.0926, 0.09259, 0.092593, 1.0 / 3, 2.0 / 3, 123456, 1234567,
                              999999.5, 9999995, 1e6, 1e-4, 1e-5, 0.00012345678, 1e21, 1.5e300, 4.9e-324,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), std::nan(""), -std::nan(""),
                              std::ceil(1e4 * 16 / 1080.0) / 1e4, 65535, 0.85, -0.1, 100, 1e5, 123456.5, 123457.5,
                              -123456.5, 0.5e-4, 1.25e-5, 999999.4, 0.000999995, 9.999995e10, 1e100, 1e-100,
                              2.5, 1234565, 1234575, 0.1 + 0.2, 1e15 + 0.5};
    for (const double number : numbers) {
        SCOPED_TRACE(number);
        EXPECT_EQ(cli::numberText(number), QStringLiteral("%1").arg(number).toStdString());
        EXPECT_EQ(cli::Message("at %1.").arg(number).text(), QStringLiteral("at %1.").arg(number).toStdString());
    }
}

TEST(MessageText, FillsBlanksAsQtsArgDoes)
{
    struct Case {
        std::string pattern;
        std::vector<std::string> args; // one arg() each, or "|"-joined for one arg(a, b)
    };
    // One arg() at a time fills the lowest blank left, even one that came in with an earlier
    // argument: "a%1b" then "65536" gives "the map a65536b is larger than %2 bytes". Several in
    // one call are filled at once and not looked at again: "a %3 b|%1|%2" gives "a %3 b holds
    // '%1': %2".
    const Case cases[] = {
        {"--%1 goes with %2", {"steps", "--render"}},
        {"--%1 goes with %2", {"steps|--render"}},
        {"the map %1 is larger than %2 bytes", {"a%1b", "65536"}},
        {"the map %1 is larger than %2 bytes", {"a%2b", "65536"}},
        {"%1 and %1 again, %2", {"x", "y"}},
        {"%2 before %1", {"first", "second"}},
        {"%2 before %1", {"first|second"}},
        {"%1 holds '%2': %3", {"the recipe of a.png|--steps=0|--steps takes a whole number"}},
        {"%1 holds '%2': %3", {"a %3 b|%1|%2"}},
        {"no blank", {"x"}},
        {"%L1 and %10 and %9", {"a", "b", "c"}},
        {"100% of %1", {"it"}},
        {"%%1 and %1x", {"y"}},
        {"%", {"y"}},
        {"%0 %1", {"a", "b"}},
        {"\xe9 %1 \xff", {"caf\xe9"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.pattern);
        cli::Message ours(test.pattern);
        QString qt = textOf(test.pattern);
        for (const std::string& arg : test.args) {
            const std::vector<std::string> parts = cli::split(arg, '|');
            // The number of parts picks the overload, because arg(a, b) and arg(a).arg(b) differ
            // once an argument holds a blank itself.
            if (parts.size() == 3) {
                ours.arg(parts[0], parts[1], parts[2]);
                qt = qt.arg(textOf(parts[0]), textOf(parts[1]), textOf(parts[2]));
            } else if (parts.size() == 2) {
                ours.arg(parts[0], parts[1]);
                qt = qt.arg(textOf(parts[0]), textOf(parts[1]));
            } else {
                ours.arg(arg);
                qt = qt.arg(textOf(arg));
            }
        }
        // Compared as QStrings, since ours keeps raw bytes where Qt already holds replacement
        // characters.
        EXPECT_EQ(textOf(ours.text()), qt);
    }
}

TEST(MessageText, TakesSuffixesAsQFileInfoDoes)
{
    // Only a dot in the last part of the path counts: "dir.d/a" has no suffix, "a.tar.gz" has
    // "gz", and ".png" has "png" although nothing stands before the dot.
    const std::string paths[] = {"a.png", "a.PNG", "a", "", "-", ".png", "a.", "a.tar.gz", "dir.d/a", "dir.d/",
                                 "dir/a.npy", "/a.b/c.d", "./a", "../a", "a..b", "/", "a/.b", "x.caf\xc3\xa9"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        EXPECT_EQ(textOf(cli::suffixOf(path)), QFileInfo(textOf(path)).suffix());
    }
}

TEST(MessageText, TellsSpacesAroundAsTrimmedDoes)
{
    // Spaces of Unicode count as well, such as the no-break space and the ideographic one, but the
    // zero-width space does not. A space inside, as in "re d", is not around the text.
    const std::string texts[] = {"", " ", "red", " red", "red ", "\tred", "red\n", "re d", "\xc2\xa0red",
                                 "red\xe3\x80\x80", "red\xe9", "\xc2\x85", "\xe2\x80\x8bred"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Trimming changes the text exactly when there is a space at either end, so an empty text
        // gives false.
        EXPECT_EQ(cli::spaceAround(text), textOf(text) != textOf(text).trimmed());
    }
}

TEST(MessageText, SplitsAsQStringDoes)
{
    // Empty parts are kept: ",a," makes three parts, and the empty text makes one empty part
    // rather than none.
    const std::string texts[] = {"", ",", "a", "a,b", ",a,", "a,,b", "1,2,3"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        QStringList ours;
        for (const std::string& part : cli::split(text, ','))
            ours << textOf(part);
        EXPECT_EQ(ours, textOf(text).split(QLatin1Char(',')));
    }
}

} // namespace
