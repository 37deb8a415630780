#include "recipe.h"

#include "colouroption.h"

#include "arguments.h"
#include "commandline.h"
#include "optionparser.h"
#include "optiontable.h"
#include "optiontext.h"

#include "imagefile/keptext.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// `arguments` read as the command line reads them, every option of the
// program known, and nothing checked but their words.
ParsedLine readWords(const std::vector<std::string>& arguments)
{
    return parseOptions(std::span(arguments).subspan(std::min<std::size_t>(1, arguments.size())), tableOptions());
}

QString cannotRead(const QString& path, const QString& why)
{
    return QStringLiteral("cannot read the recipe of %1: %2").arg(path, why);
}

// The recipe kept in the picture at `path`, or why there is none.
orbitplot::Checked<QString, QString> recipeText(const QString& path)
{
    // Not waiting for a pipe's writer: one without reads as empty.
    const int fd = ::open(toArgument(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        const QString why = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return orbitplot::refused(why);
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return orbitplot::refused(cannotRead(path, QStringLiteral("it is a folder")));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return orbitplot::refused(cannotRead(path, file.errorString()));
    }
    const imagefile::KeptText kept = imagefile::keptText(file, render::recipeKey);
    if (file.error() != QFileDevice::NoError)
        return orbitplot::refused(cannotRead(path, file.errorString()));
    if (kept.found == imagefile::KeptText::Found::Damaged)
        return orbitplot::refused(cannotRead(path, QStringLiteral("the picture is damaged")));
    if (kept.found == imagefile::KeptText::Found::Twice)
        return orbitplot::refused(QStringLiteral("%1 holds more than one orbitplot recipe").arg(path));
    if (kept.found == imagefile::KeptText::Found::None)
        return orbitplot::refused(QStringLiteral("%1 holds no orbitplot recipe").arg(path));
    if (kept.text.isEmpty())
        return orbitplot::refused(QStringLiteral("the recipe of %1 is not one that orbitplot writes").arg(path));
    return kept.text;
}

bool allowedInRecipe(const Option& option)
{
    return option.inRecipe;
}

// The option as the command line gets it from a recipe: one word, so that
// nothing beside it can be read as its value.
std::string oneWord(const GivenOption& given)
{
    return "--" + std::string(nameOf(given.option->name)) +
           (given.option->takesValue() ? '=' + given.value : std::string());
}

// `text` split at each `separator`, empty pieces kept.
std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

// The options of the recipe in the picture at `path`, each checked as the
// command line checks it, or why they cannot be followed, whole.
orbitplot::Checked<QString, std::vector<GivenOption>> recipeOptions(const std::string& program, const QString& path)
{
    const orbitplot::Checked<QString, QString> read = recipeText(path);
    if (!read)
        return orbitplot::refused(read.why());
    const QString& text = *read;
    // The form: v and its number, as the writer writes it.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    static const QRegularExpression versioned(QStringLiteral("\\Av([1-9][0-9]*)\\z"));
    const auto form = versioned.match(space < 0 ? text : text.left(space));
    if (!form.hasMatch())
        return orbitplot::refused(QStringLiteral("the recipe of %1 is not one that orbitplot writes").arg(path));
    if (form.captured(1) != QString::number(render::recipeVersion))
        return orbitplot::refused(
            QStringLiteral("the recipe of %1 is of form %2, and this orbitplot follows form %3 only; a newer "
                           "orbitplot made it")
                .arg(path, form.captured(1))
                .arg(render::recipeVersion));
    const QString source = QStringLiteral("the recipe of %1").arg(path);
    const orbitplot::Checked<std::string, std::vector<GivenOption>> given =
        space >= 0 ? readOptions(toWord(text.mid(space + 1)), toWord(source), allowedInRecipe)
                   : std::vector<GivenOption>();
    if (!given)
        return orbitplot::refused(fromWord(given.why()));
    // A recipe keeps a palette's colours; a file it named might be anything.
    for (const GivenOption& option : *given)
        if (option.option->name == optionNames::colours && namesPaletteFile(option.value))
            return orbitplot::refused(QStringLiteral("%1 holds '%2': a recipe names no file")
                                          .arg(source, fromWord(option.written)));

    // The values, checked together as the command line checks a picture's.
    std::vector<std::string> alone{program, "--" + std::string(nameOf(optionNames::render)), "-"};
    for (const GivenOption& option : *given)
        alone.push_back(oneWord(option));
    const orbitplot::Checked<QString, CommandLine> checked = CommandLine::parse(alone);
    if (checked)
        return *given;
    static const QRegularExpression named(QStringLiteral("--([a-z-]+)"));
    for (auto match = named.globalMatch(checked.why()); match.hasNext();) {
        const QString name = match.next().captured(1);
        for (const GivenOption& option : *given)
            if (option.option->name == name)
                return orbitplot::refused(
                    QStringLiteral("%1 holds '%2': %3").arg(source, fromWord(option.written), checked.why()));
    }
    return orbitplot::refused(QStringLiteral("%1 cannot be followed: %2").arg(source, checked.why()));
}

} // namespace

orbitplot::Checked<QString, std::vector<std::string>> withRecipe(const std::vector<std::string>& arguments)
{
    const ParsedLine words = readWords(arguments);
    if (!words.ok()) {
        if (words.errorText() == "Missing value after '--recipe'.")
            return orbitplot::refused(QStringLiteral("--recipe needs the name of a picture that orbitplot made"));
        return arguments;
    }
    // A line the command line refuses, or that draws no picture, is its to
    // answer; a recipe is read for --render and --explore alone.
    namespace named = optionNames;
    const auto isSet = [&](QLatin1String name) { return words.isSet(nameOf(name)); };
    if (!isSet(named::recipe) || words.values(nameOf(named::recipe)).size() > 1 ||
        !words.positionalArguments().empty() || isSet(named::help) || isSet(named::version) ||
        !(isSet(named::render) || isSet(named::explore)))
        return arguments;
    const QString path = fromWord(words.value(nameOf(named::recipe)));
    if (path.isEmpty())
        return orbitplot::refused(QStringLiteral("--recipe needs the name of a picture that orbitplot made"));
    const std::string program = arguments.empty() ? std::string() : arguments.front();
    const orbitplot::Checked<QString, std::vector<GivenOption>> recipe = recipeOptions(program, path);
    if (!recipe)
        return orbitplot::refused(recipe.why());

    std::vector<std::string_view> given(words.optionNames().begin(), words.optionNames().end());
    const auto isGiven = [&](std::string_view name) {
        return std::find(given.begin(), given.end(), name) != given.end();
    };
    // --fit and --scale each stand for the scale: one given overrides the
    // recipe's other.
    if (isGiven(nameOf(named::scale)))
        given.push_back(nameOf(named::fit));
    if (isGiven(nameOf(named::fit)))
        given.push_back(nameOf(named::scale));
    // A --map of the line is the whole map; a --set of the line overrides
    // the parameters it names, and the recipe's others stay.
    std::vector<std::string> setNames;
    for (const std::string& value : words.values(nameOf(named::set)))
        for (const std::string& each : splitAt(value, ','))
            setNames.push_back(each.substr(0, each.find('=')));
    // Ahead of the line's own words, where none of them can be taken as
    // the value of an option of the recipe, nor end the options before it.
    std::vector<std::string> line{program};
    for (const GivenOption& option : *recipe) {
        if (option.option->name == named::set) {
            if (isGiven(nameOf(named::map)))
                continue;
            std::string kept;
            for (const std::string& each : splitAt(option.value, ','))
                if (std::find(setNames.begin(), setNames.end(), each.substr(0, each.find('='))) == setNames.end())
                    kept += (kept.empty() ? "" : ",") + each;
            if (!kept.empty())
                line.push_back("--" + std::string(nameOf(named::set)) + '=' + kept);
        } else if (!isGiven(nameOf(option.option->name))) {
            line.push_back(oneWord(option));
        }
    }
    if (!arguments.empty())
        line.insert(line.end(), arguments.begin() + 1, arguments.end());
    return line;
}

} // namespace cli
