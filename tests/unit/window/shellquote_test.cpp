// The explorer's copied command, as a POSIX shell reads it back.
#include "window/explorerwindow.h"
#include "window/shellquote.h"

#include "render/recipe.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

QStringList qStrings(const std::vector<std::string>& words)
{
    QStringList list;
    for (const std::string& word : words)
        list << QString::fromStdString(word);
    return list;
}

// What `sh` makes of `words`, one argument a line. The script comes on
// its input, as bytes: an argument of QProcess would have to be UTF-8.
QByteArray printedbyshell(const QByteArray& words)
{
    QProcess shell;
    shell.start(QStringLiteral("sh"), {});
    // The words go in unescaped, so the shell does all the unquoting. printf reuses its format for
    // each argument, giving one line a word, and a command passed here is printed, not run.
    shell.write("printf '%s\\n' " + words + "\n");
    // End of input is what makes sh exit; without it the wait below would run its full ten
    // seconds.
    shell.closeWriteChannel();
    // The text returned on failure has no final newline, so it equals no expected output.
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0)
        return "(sh failed)";
    return shell.readAllStandardOutput();
}

TEST(ShellQuote, EachWordReadsBackAsItself)
{
    struct wordcase {
        QByteArray word;
        QByteArray quoted;
    };
    // A single quote can't stand inside single quotes: it's becomes 'it', then \', then 's'.
    const wordcase cases[] = {
        {"--background", "--background"},
        {"orbit.png", "orbit.png"},
        {"1.5,-2e-05,0", "1.5,-2e-05,0"},
        {"", "''"},
        {"#102030", "'#102030'"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"$HOME", "'$HOME'"},
        {"`id`", "'`id`'"},
        {"back\\slash", "'back\\slash'"},
        {"line\nbreak", "'line\nbreak'"},
        {"*?[a]~", "'*?[a]~'"},
        {"a;b|c&d>e<f(g)", "'a;b|c&d>e<f(g)'"},
        {"caf\xe9.png", "'caf\xe9.png'"},
        {"\xff\xfe", "'\xff\xfe'"},
        {"tab\there", "'tab\there'"},
    };
    for (const wordcase& c : cases) {
        const QByteArray quoted = window::shellQuoted(c.word);
        // The exact form matters for the empty word: printf without arguments also prints one bare
        // newline, so the shell's output alone would not tell '' from nothing.
        EXPECT_EQ(quoted, c.quoted) << c.word.toStdString();
        EXPECT_EQ(printedbyshell(quoted).toStdString(), (c.word + '\n').toStdString());
    }
}

TEST(ShellQuote, TheCopiedCommandIsTheRequestsWordsToAShell)
{
    // The background gives a word starting with #, which unquoted would turn the rest of the
    // command into a shell comment.
    render::RenderRequest start{.steps = 1000, .scale = 0.5, .background = render::Background::rgb(0x10, 0x20, 0x30)};
    window::ExplorerWindow explorer(start, false);
    const QString command = explorer.command();
    EXPECT_TRUE(command.contains(QStringLiteral(" --background '#102030'"))) << command.toStdString();
    const QStringList words = QStringList{QStringLiteral("orbitplot"), QStringLiteral("--render"),
                                          QStringLiteral("orbit.png")} +
                              qStrings(render::optionsOf(explorer.shownRequest()));
    EXPECT_EQ(printedbyshell(command.toUtf8()).toStdString(), (words.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString())
        << command.toStdString();
}

} // namespace
