// Colours read from text as QColor reads them: every name Qt knows, in
// several cases and spacings, and hexadecimal forms, well made or not.
#include "cli/colournames.h"

#include <QColor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Holds our reading of one text against QColor's, whether it is a colour or not. Qt gets the bytes
// decoded from UTF-8, so a broken byte reaches it as the replacement character.
void expectAsQt(const std::string& text)
{
    SCOPED_TRACE("[" + text + "]");
    const QColor qt(QString::fromUtf8(text.data(), qsizetype(text.size())));
    const std::optional<cli::NamedColour> ours = cli::colourNamed(text);
    ASSERT_EQ(ours.has_value(), qt.isValid());
    // Both refuse the text, so there is no value to compare.
    if (!ours)
        return;
    // Sixteen bits a channel, so that the longer hexadecimal forms are compared in full and not
    // merely in their upper eight bits.
    const QRgba64 fine = qt.rgba64();
    EXPECT_EQ(*ours, (cli::NamedColour{fine.red(), fine.green(), fine.blue(), fine.alpha()}));
    EXPECT_EQ(ours->rgba(), qt.rgba());
    EXPECT_EQ(ours->name(), qt.name().toStdString());
}

// Changes ASCII letters only and leaves other bytes alone, whatever the locale.
std::string upper(std::string text)
{
    for (char& c : text)
        c = c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    return text;
}

TEST(ColourNames, KnowsEveryNameQtKnows)
{
    const QStringList names = QColor::colorNames();
    // The loop checks just what Qt lists, so a list of another length stops the test here.
    ASSERT_EQ(names.size(), 148);
    for (const QString& qtName : names) {
        const std::string name = qtName.toStdString();
        expectAsQt(name);
        expectAsQt(upper(name));
        expectAsQt(upper(name.substr(0, 1)) + name.substr(1));
        expectAsQt(name.substr(0, 1) + upper(name.substr(1)));
        // Blanks before, inside and after the name: "red" becomes " re \td\t".
        std::string spaced(" ");
        spaced.append(name, 0, 2).append(" \t").append(name, 2).append("\t");
        expectAsQt(spaced);
        expectAsQt(name + "x");
        // Texts near a name, such as "redx" and "ed" for "red"; Qt decides whether they are
        // colours.
        expectAsQt(name.substr(1));
        expectAsQt(name + "\xc4\x80" "zz");
    }
}

TEST(ColourNames, ReadsTextAsQtDoes)
{
    // Some literals are split, as in "\xa0" "ed", because a hexadecimal escape would take in the
    // letters e and d after it. The last text is given its length, 9, since it would otherwise end
    // at the zero byte.
    const std::vector<std::string> texts = {
        "", " ", "#", "#f", "#ff", "#fff", "#FFF", "#a1B", "#ffff", "#fffff", "#ff0000", "#FF00aa",
        "#1234567", "#ff000080", "#80ff0000", "#00000000", "#fff000fff", "#123456789", "#000000001",
        "#fffffffff0", "#12345678901", "#ffff0000ffff", "#123456789abc", "#123456789abcd", "#ggg", "#ff00zz",
        "#ff 000", " #fff", "#fff ", "#+ff", "#-ff", "#0x0ff", "##fff", "#\xc3\xa9\xc3\xa9\xc3\xa9",
        "#fff\xe9", "transparent", "Transparent", "TRANSPARENT", "trans parent", "redd", "re", "r e d",
        "red\xe9", "\xe9red", "red\xc3\xa9", "red\x01", "\xc4\xb0ndigo", "\xe2\x84\xaahaki", "grey", "GREY",
        "gray ", "rebeccapurple", "none", "0", "rgb(1,2,3)", "red\n", "\nred", "r\xc2\xa0" "ed",
        std::string(255, ' ') + "red", std::string(252, ' ') + "red", "red" + std::string(300, ' '),
        std::string("red\0green", 9),
    };
    for (const std::string& text : texts)
        expectAsQt(text);
}

} // namespace
