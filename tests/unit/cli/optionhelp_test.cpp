// The help of the options laid out as QCommandLineParser lays it out,
// byte for byte: the program's own, and options that wrap in every way.
#include "cli/arguments.h"
#include "cli/optionhelp.h"

#include "shading/colourmaps.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Our help works on UTF-8 bytes and Qt's on QString, so each text passes through here on its way
// to Qt.
QString textOf(const std::string& bytes)
{
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Qt's help, its program named as ours names it: the test has no
// application, whose arguments would name it.
std::string qtHelp(const std::string& description, const std::vector<cli::ParserOption>& options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(textOf(description));
    for (const cli::ParserOption& option : options) {
        QStringList names{textOf(option.name)};
        // A zero shortName means there is none. The short name is put first because Qt prints
        // names in the order given, as in "-h, --help".
        if (option.shortName)
            names.prepend(QString(QLatin1Char(option.shortName)));
        // addOption refuses a name already taken and would leave the option out of the help, so a
        // refusal is reported here instead of as a puzzling difference in the text.
        EXPECT_TRUE(parser.addOption(QCommandLineOption(names, textOf(option.help), textOf(option.valueName))));
    }
    return parser.helpText().toStdString();
}

// The names joined as "a, b, c" in the order of the table, with no comma before the first;
// tableOptions takes them as one text.
std::string colourMapNames()
{
    std::string names;
    for (const shading::ColourMap& map : shading::colourMaps())
        names += (names.empty() ? "" : ", ") + std::string(map.name);
    return names;
}

TEST(OptionHelp, TheProgramsHelpIsQts)
{
    // As cli/commandline.cpp asks for it.
    const std::string description = "Draws the orbit of a three-variable map as 2,000,000 red points.";
    const std::vector<cli::ParserOption> options = cli::tableOptions(colourMapNames());
    const std::string ours = cli::optionHelp("<executable_name>", description, options);
    EXPECT_EQ(ours, qtHelp(description, options));
    // Checks the opening against fixed words as well, so that the usage, the description and the
    // first option are pinned without leaning on Qt's answer.
    EXPECT_TRUE(ours.starts_with("Usage: <executable_name> [options]\n" + description + "\n\nOptions:\n  -h, --help"))
        << ours;
}

TEST(OptionHelp, WrapsAsQtDoes)
{
    const std::string words = "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
                              "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam.";
    // Has no space to break at and is too long for one line, so it has to be cut inside the word.
    const std::string unbroken(140, 'x');
    // One whole help text: a description and its options. Fields that an option's initializer
    // leaves out keep their defaults, so most options here have no short name and many no value
    // name.
    struct Layout {
        std::string description;
        std::vector<cli::ParserOption> options;
    };
    // Each layout strains another rule: no options, empty help, line breaks and tabs in the help,
    // names too wide for their column, and a name that just fills it. The last holds text beyond
    // ASCII, where bytes and widths part: \xc3\xa9 is two bytes but one unit of a QString, and
    // \xf0\x9f\x8c\x8d is four bytes but two units. Counting bytes would wrap such lines too
    // early.
    const std::vector<Layout> layouts = {
        {"", {}},
        {"Only a description.", {}},
        {"", {{.name = "help", .shortName = 'h', .help = "Show this help."}}},
        {"Two lines\nof description.",
         {{.name = "a", .help = words},
          {.name = "steps", .valueName = "n", .help = words + " " + words},
          {.name = "empty"},
          {.name = "lines", .help = "One\nTwo\n\nFour, after an empty line\n"},
          {.name = "unbroken", .help = unbroken},
          {.name = "spaced", .help = "  Begins with spaces, and ends with them  "},
          {.name = "tabbed", .help = "Tab\tseparated\twords " + words},
          {.name = "breaks", .help = std::string(60, 'y') + " " + std::string(30, 'z') + "\n" + words},
          {.name = "x", .valueName = "value", .help = "A long name of one letter."}}},
        {"Names wider than the column.",
         {{.name = std::string(70, 'n'), .shortName = 'n', .valueName = "value", .help = words},
          {.name = std::string(120, 'm'), .help = "Short."},
          {.name = std::string(60, 'e')},
          {.name = "short", .help = words}}},
        {"Names of exactly the widest column.",
         {{.name = std::string(47, 'w'), .help = words}, {.name = "s", .help = unbroken}}},
        {"Beyond ASCII: caf\xc3\xa9.",
         {{.name = "caf\xc3\xa9", .valueName = "\xc3\xa9t\xc3\xa9",
           .help = "Na\xc3\xafve r\xc3\xa9sum\xc3\xa9s \xe2\x80\x94 " + words + "\xc2\xa0" + words},
          {.name = "wide", .help = "\xf0\x9f\x8c\x8d " + words + " \xf0\x9f\x8c\x8d\xf0\x9f\x8c\x8d " + words}}},
    };
    for (const Layout& layout : layouts) {
        // Names the layout in a failure by its description, since the comparison alone shows only
        // two long texts.
        SCOPED_TRACE(layout.description);
        EXPECT_EQ(cli::optionHelp("<executable_name>", layout.description, layout.options),
                  qtHelp(layout.description, layout.options));
    }
}

} // namespace
