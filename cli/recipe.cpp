#include "recipe.h"

#include "arguments.h"
#include "commandline.h"
#include "optiontable.h"
#include "optiontext.h"

#include "imagefile/keptext.h"

#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// `arguments` read as the command line reads them, every option of the
// program known, and nothing checked but their words.
bool readWords(QCommandLineParser& parser, const QStringList& arguments)
{
    for (const Option& option : options())
        parser.addOption(parserOption(option));
    return parser.parse(arguments);
}

QString cannotRead(const QString& path, const QString& why)
{
    return QStringLiteral("cannot read the recipe of %1: %2").arg(path, why);
}

// The recipe kept in the picture at `path`; empty, with `why` said, where
// there is none.
QString recipeText(const QString& path, QString& why)
{
    // Not waiting for a pipe's writer: one without reads as empty.
    const int fd = ::open(toArgument(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        why = cannotRead(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
        return {};
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        why = cannotRead(path, QStringLiteral("it is a folder"));
        return {};
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        why = cannotRead(path, file.errorString());
        return {};
    }
    const imagefile::KeptText kept = imagefile::keptText(file, render::recipeKey);
    if (file.error() != QFileDevice::NoError)
        why = cannotRead(path, file.errorString());
    else if (kept.found == imagefile::KeptText::Found::Damaged)
        why = cannotRead(path, QStringLiteral("the picture is damaged"));
    else if (kept.found == imagefile::KeptText::Found::Twice)
        why = QStringLiteral("%1 holds more than one orbitplot recipe").arg(path);
    else if (kept.found == imagefile::KeptText::Found::None)
        why = QStringLiteral("%1 holds no orbitplot recipe").arg(path);
    else if (kept.text.isEmpty())
        why = QStringLiteral("the recipe of %1 is not one that orbitplot writes").arg(path);
    const QString text = why.isEmpty() ? kept.text : QString();
    return text;
}

bool allowedInRecipe(const Option& option)
{
    return option.inRecipe;
}

// The option as the command line gets it from a recipe: one word, so that
// nothing beside it can be read as its value.
QString oneWord(const GivenOption& given)
{
    return QLatin1String("--") + given.option->name +
           (given.option->takesValue() ? QLatin1Char('=') + given.value : QString());
}

// The options of the recipe in the picture at `path`, each checked as the
// command line checks it; nullopt, with `why` said, where they cannot be
// followed, whole.
std::optional<QList<GivenOption>> recipeOptions(const QString& program, const QString& path, QString& why)
{
    const QString text = recipeText(path, why);
    if (text.isEmpty())
        return std::nullopt;
    // The form: v and its number, as the writer writes it.
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    static const QRegularExpression versioned(QStringLiteral("\\Av([1-9][0-9]*)\\z"));
    const auto form = versioned.match(space < 0 ? text : text.left(space));
    if (!form.hasMatch()) {
        why = QStringLiteral("the recipe of %1 is not one that orbitplot writes").arg(path);
        return std::nullopt;
    }
    if (form.captured(1) != QString::number(render::recipeVersion)) {
        why = QStringLiteral("the recipe of %1 is of form %2, and this orbitplot follows form %3 only; a newer "
                             "orbitplot made it")
                  .arg(path, form.captured(1))
                  .arg(render::recipeVersion);
        return std::nullopt;
    }
    const QString source = QStringLiteral("the recipe of %1").arg(path);
    std::optional<QList<GivenOption>> given = QList<GivenOption>();
    if (space >= 0)
        given = readOptions(QStringView(text).mid(space + 1), source, allowedInRecipe, why);
    if (!given)
        return std::nullopt;

    // The values, checked together as the command line checks a picture's.
    QStringList alone{program, QStringLiteral("--") + optionNames::render, QStringLiteral("-")};
    for (const GivenOption& option : *given)
        alone << oneWord(option);
    const CommandLine checked = CommandLine::parse(alone);
    if (checked.what != CommandLine::Action::Refuse)
        return given;
    static const QRegularExpression named(QStringLiteral("--([a-z-]+)"));
    for (auto match = named.globalMatch(checked.text); match.hasNext();) {
        const QString name = match.next().captured(1);
        for (const GivenOption& option : *given)
            if (option.option->name == name) {
                why = QStringLiteral("%1 holds '%2': %3").arg(source, option.written, checked.text);
                return std::nullopt;
            }
    }
    why = QStringLiteral("%1 cannot be followed: %2").arg(source, checked.text);
    return std::nullopt;
}

} // namespace

QStringList withRecipe(const QStringList& arguments, QString& why)
{
    QCommandLineParser parser;
    if (!readWords(parser, arguments)) {
        if (parser.errorText() == QLatin1String("Missing value after '--recipe'."))
            why = QStringLiteral("--recipe needs the name of a picture that orbitplot made");
        return why.isEmpty() ? arguments : QStringList();
    }
    // A line the command line refuses, or that draws no picture, is its to
    // answer; a recipe is read for --render and --explore alone.
    namespace named = optionNames;
    if (!parser.isSet(named::recipe) || parser.values(named::recipe).size() > 1 ||
        !parser.positionalArguments().isEmpty() || parser.isSet(named::help) || parser.isSet(named::version) ||
        !(parser.isSet(named::render) || parser.isSet(named::explore)))
        return arguments;
    const QString path = parser.value(named::recipe);
    if (path.isEmpty()) {
        why = QStringLiteral("--recipe needs the name of a picture that orbitplot made");
        return {};
    }
    const std::optional<QList<GivenOption>> recipe = recipeOptions(arguments.value(0), path, why);
    if (!recipe)
        return {};

    QStringList given = parser.optionNames();
    // --fit and --scale each stand for the scale: one given overrides the
    // recipe's other.
    if (given.contains(named::scale))
        given << named::fit;
    if (given.contains(named::fit))
        given << named::scale;
    // A --map of the line is the whole map; a --set of the line overrides
    // the parameters it names, and the recipe's others stay.
    QStringList setNames;
    for (const QString& value : parser.values(named::set))
        for (const QString& each : value.split(QLatin1Char(',')))
            setNames << each.section(QLatin1Char('='), 0, 0);
    // Ahead of the line's own words, where none of them can be taken as
    // the value of an option of the recipe, nor end the options before it.
    QStringList line{arguments.value(0)};
    for (const GivenOption& option : *recipe) {
        if (option.option->name == named::set) {
            if (given.contains(named::map))
                continue;
            QStringList kept;
            for (const QString& each : option.value.split(QLatin1Char(',')))
                if (!setNames.contains(each.section(QLatin1Char('='), 0, 0)))
                    kept << each;
            if (!kept.isEmpty())
                line << QLatin1String("--") + named::set + QLatin1Char('=') + kept.join(QLatin1Char(','));
        } else if (!given.contains(QString(option.option->name))) {
            line << oneWord(option);
        }
    }
    return line + arguments.mid(1);
}

} // namespace cli
