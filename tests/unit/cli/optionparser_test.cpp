// The command line's own parser against QCommandLineParser, over the same
// words: what each reads, and how each refuses.
#include "qtwords/qtwords.h"
#include "cli/optionparser.h"
#include "cli/optiontable.h"

#include <QCommandLineParser>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// Qt's answers are turned back into bytes with qtwords::toArgument, the counterpart of the call in
// textOf, so that a word that is no UTF-8, such as "caf\xe9.png", can be compared byte for byte
// with our std::string.
std::vector<std::string> bytesOf(const QStringList& list)
{
    std::vector<std::string> bytes;
    for (const QString& text : list)
        bytes.push_back(qtwords::toArgument(text).toStdString());
    return bytes;
}

// Goes through QByteArray and qtwords::fromArgument instead of QString::fromStdString, which would
// decode the bytes as UTF-8 and lose those that are none.
QString textOf(const std::string& bytes)
{
    return qtwords::fromArgument(QByteArray::fromStdString(bytes));
}

// `option` as the program gave it to Qt's parser, with `help` its text in
// --help.
QCommandLineOption qtOption(const cli::Option& option, const QString& help)
{
    // The letter is put in front of the long name, as in {"h", "help"}. QStringLists compare in
    // order, so the names the table test builds for itself must follow the same order.
    QStringList names{QString::fromUtf8(option.name)};
    if (option.shortName)
        names.prepend(QString(QLatin1Char(option.shortName)));
    return QCommandLineOption(names, help, QString::fromUtf8(option.valueName));
}

// Both parsers over `words` with `options`, each answer of ours checked
// against Qt's.
cli::ParsedLine compared(const Words& words, const std::vector<cli::ParserOption>& options)
{
    QCommandLineParser qt;
    for (const cli::ParserOption& option : options) {
        QStringList names{textOf(option.name)};
        // A shortName of zero means that the option has no letter; without the check a NUL
        // character would be registered as a name.
        if (option.shortName)
            names.prepend(QString(QLatin1Char(option.shortName)));
        // addOption returns false when a name is already taken, so a doubled name in `options`
        // shows here and not as a puzzling difference further down.
        EXPECT_TRUE(qt.addOption(QCommandLineOption(names, QString(), textOf(option.valueName))));
    }
    // Qt's parse() takes the first entry for the program's name and skips it. parseOptions gets
    // the words alone, so without this entry Qt would lose the first word.
    QStringList arguments{QStringLiteral("orbitplot")};
    for (const std::string& word : words)
        arguments << textOf(word);
    // parse() reports a bad line by its result; process() would print the error and end the test
    // program.
    const bool qtRead = qt.parse(arguments);

    cli::ParsedLine ours = cli::parseOptions(words, options);
    // These are EXPECT and not ASSERT because the function returns a value, and a fatal assertion
    // needs a void function.
    EXPECT_EQ(ours.ok(), qtRead);
    EXPECT_EQ(ours.errorText(), qtwords::toArgument(qt.errorText()).toStdString());
    EXPECT_EQ(ours.unknownOptionNames(), bytesOf(qt.unknownOptionNames()));
    EXPECT_EQ(ours.optionNames(), bytesOf(qt.optionNames()));
    EXPECT_EQ(ours.positionalArguments(), bytesOf(qt.positionalArguments()));
    for (const cli::ParserOption& option : options) {
        EXPECT_EQ(ours.isSet(option.name), qt.isSet(textOf(option.name))) << option.name;
        EXPECT_EQ(ours.values(option.name), bytesOf(qt.values(textOf(option.name)))) << option.name;
        // Of an option given more than once, value() is the last: "--steps 5 --steps 6" has the
        // values 5 and 6 and the value 6.
        EXPECT_EQ(ours.value(option.name), qtwords::toArgument(qt.value(textOf(option.name))).toStdString())
            << option.name;
        // By its letter an option must answer as by its name. values(letter) is held against our
        // own values(name), which was compared with Qt's just above.
        if (option.shortName) {
            const std::string letter(1, option.shortName);
            EXPECT_EQ(ours.isSet(letter), qt.isSet(QString(QLatin1Char(option.shortName)))) << letter;
            EXPECT_EQ(ours.values(letter), ours.values(option.name)) << letter;
        }
    }
    return ours;
}

// With the defaults a case of words alone is a line that must parse. Qt tells a failure by its
// text and not by a kind, so the kind and the name are written out by hand.
struct Case {
    Words words;
    cli::ParseFailure failure = cli::ParseFailure::None;
    std::string failureName{};
};

// The brackets make empty words visible: {"--render", ""} is shown as "[--render] [] ".
std::string shown(const Words& words)
{
    std::string text;
    for (const std::string& word : words)
        text += "[" + word + "] ";
    return text;
}

void checkCases(const std::vector<Case>& cases, const std::vector<cli::ParserOption>& options)
{
    for (const Case& given : cases) {
        // Puts the whole line into the failures reported inside compared() too, whose own messages
        // name at most the option.
        SCOPED_TRACE(shown(given.words));
        const cli::ParsedLine line = compared(given.words, options);
        EXPECT_EQ(line.failure(), given.failure);
        EXPECT_EQ(line.failureName(), given.failureName);
    }
}

using enum cli::ParseFailure;

// An option that takes a value takes the next word whatever it looks like: in "--steps --render"
// the value is "--render", and in "--recipe -- --fit" the "--" is a value and does not end the
// options.
TEST(OptionParser, ReadsTheProgramsLinesAsQtDoes)
{
    const std::vector<cli::ParserOption> options = cli::tableOptions();
    // An unknown option wins over a wrong use of a known one, wherever it stands: "--fit=1 --bogus
    // --other --steps" fails on bogus, the first unknown name. Among wrong values the last one
    // counts, so "--fit=1 --plain=" names --plain. Unknown names come without their dash, a single
    // letter out of a cluster, while the other failures give the word as typed up to its "=":
    // "-vh=1=2" gives "-vh".
    checkCases({
                   {{}},
                   {{"--render", "a.png", "--steps", "5"}},
                   {{"--render=a.png", "--steps=5", "--fit"}},
                   {{"--steps=", "--render", ""}},
                   {{"--steps", "--render"}},
                   {{"--steps", "-"}},
                   {{"-h"}},
                   {{"-hv"}},
                   {{"-h", "--help", "-v"}},
                   {{"--turn", "theta:10", "--turn=phi:5", "--turn", "rho:1"}},
                   {{"--steps", "5", "--steps", "6"}},
                   {{"--render", "a=b.png"}},
                   {{"--render=a=b.png"}},
                   {{"-"}},
                   {{"--render", "-", "-"}},
                   {{"a.png", "--fit", "b.png"}},
                   {{"--", "--fit", "-h", "x"}},
                   {{"--fit", "--", "--", "-"}},
                   {{"--recipe", "--", "--fit"}},
                   {{"--render", "caf\xe9.png", "--view", "1,2,3"}},
                   {{"--render", "caf\xc3\xa9.png"}},
                   {{"-render"}, UnknownOption, "r"},
                   {{"-version"}, UnknownOption, "e"},
                   {{"--stpes", "5"}, UnknownOption, "stpes"},
                   {{"--stpes=5", "--fti"}, UnknownOption, "stpes"},
                   {{"---fit"}, UnknownOption, "-fit"},
                   {{"--=5"}, UnknownOption, ""},
                   {{"-x"}, UnknownOption, "x"},
                   {{"-\xc3\xa9"}, UnknownOption, "\xc3\xa9"},
                   {{"-\xe9h"}, UnknownOption, "\xe9"},
                   {{"-hx="}, UnknownOption, "x"},
                   {{"--steps"}, MissingValue, "--steps"},
                   {{"--fit", "--render"}, MissingValue, "--render"},
                   {{"--fit=1"}, UnexpectedValue, "--fit"},
                   {{"--fit=1", "--plain="}, UnexpectedValue, "--plain"},
                   {{"--fit=", "--steps"}, MissingValue, "--steps"},
                   {{"--steps", "--fit=2"}},
                   {{"-h=1"}, UnexpectedValue, "-h"},
                   {{"-vh=1=2"}, UnexpectedValue, "-vh"},
                   {{"--bogus", "--fit=1"}, UnknownOption, "bogus"},
                   {{"--fit=1", "--bogus", "--other", "--steps"}, UnknownOption, "bogus"},
                   {{"-xy", "--z"}, UnknownOption, "x"},
               },
               options);
}

// Short options that take a value, which the table has none of yet.
TEST(OptionParser, ReadsCompactedShortOptionsAsQtDoes)
{
    // The last two have a single character as their long name and no shortName, yet "-o a" and
    // "-xo a" must find them.
    const std::vector<cli::ParserOption> options = {
        {.name = "help", .shortName = 'h'},
        {.name = "steps", .shortName = 's', .valueName = "n"},
        {.name = "quiet", .shortName = 'q'},
        {.name = "o", .valueName = "file"},
        {.name = "x"},
    };
    // Letters are read from the left until one takes a value, and the rest of the word is that
    // value: "-hqs5" sets h and q and gives s the 5. One "=" after the letter is dropped, so
    // "-s==5" gives "=5". In "-sk -k" the first k is a value and the second is the unknown option.
    checkCases({
                   {{"-s5"}},
                   {{"-s=5"}},
                   {{"-s==5"}},
                   {{"-s", "5"}},
                   {{"-hqs5"}},
                   {{"-hs", "5"}},
                   {{"-qs=", "x"}, None, ""},
                   {{"-o", "a"}},
                   {{"-oa"}},
                   {{"--o=a", "-x"}},
                   {{"-xo", "a"}},
                   {{"-s"}, MissingValue, "-s"},
                   {{"-hs"}, MissingValue, "-hs"},
                   {{"-q=1"}, UnexpectedValue, "-q"},
                   {{"-ks5"}, UnknownOption, "k"},
                   {{"-sk", "-k"}, UnknownOption, "k"},
                   {{"-hk"}, UnknownOption, "k"},
                   {{"-kh=1"}, UnknownOption, "k"},
                   {{"-kq", "--steps"}, UnknownOption, "k"},
               },
               options);
}

// The line keeps what it reads by, past the options it was given.
TEST(OptionParser, KeepsItsOptions)
{
    const Words words = {"-h", "--steps", "5"};
    // The vector from tableOptions() is a temporary that is gone after this statement, so the line
    // must not point into it when it is asked below.
    const cli::ParsedLine line = cli::parseOptions(words, cli::tableOptions());
    EXPECT_TRUE(line.isSet("help"));
    EXPECT_TRUE(line.isSet("h"));
    EXPECT_EQ(line.value("steps"), "5");
}

// The parser's table is the program's, name for name.
TEST(OptionParser, TableOptionsAreTheProgramsOptions)
{
    // "a, b" takes the place of %1 in the help texts; the Qt side below puts in the same words by
    // hand.
    const std::vector<cli::ParserOption> options = cli::tableOptions("a, b");
    // Fatal, because the loop indexes both tables with the same k.
    ASSERT_EQ(options.size(), cli::options().size());
    for (std::size_t k = 0; k < options.size(); ++k) {
        const cli::Option& option = cli::options()[k];
        const QCommandLineOption qt =
            qtOption(option, QString::fromUtf8(option.help).replace(QLatin1String("%1"), QLatin1String("a, b")));
        QStringList names{textOf(options[k].name)};
        if (options[k].shortName)
            names.prepend(QString(QLatin1Char(options[k].shortName)));
        EXPECT_EQ(names, qt.names());
        EXPECT_EQ(textOf(options[k].valueName), qt.valueName());
        EXPECT_EQ(textOf(options[k].help), qt.description());
        EXPECT_EQ(options[k].takesValue(), option.takesValue());
    }
}

} // namespace
