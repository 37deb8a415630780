/*
 * Merges the options stored in a picture's text into a command line that names the picture with
 * --recipe. The recipe is read, its form checked, and its tokens then walked in order against the
 * names the line already gives. The two name lists decide which tokens are accepted and which of
 * them take the next token as their value.
 */
#include "recipe.h"

#include <QFile>
#include <QImageReader>
#include <QRegularExpression>


namespace app {

namespace {

// The options that take a value, as a recipe holds them.
const QStringList& valueoptions()
{
    static const QStringList names{QStringLiteral("steps"),   QStringLiteral("skip"),  QStringLiteral("view"),
                                   QStringLiteral("scale"),   QStringLiteral("size"),  QStringLiteral("pan"),   QStringLiteral("colours"),
                                   QStringLiteral("shade"),   QStringLiteral("gamma"), QStringLiteral("background"),
                                   QStringLiteral("colour-by"), QStringLiteral("depth")};
    return names;
}

const QStringList& flagoptions()
{
    static const QStringList names{QStringLiteral("fit"), QStringLiteral("plain"), QStringLiteral("density")};
    return names;
}

// The name of the option that `argument` gives, or empty: "--steps=5"
// and "--steps" are steps.
QString optionname(const QString& argument)
{
    // A bare "--", a value or a file name gives no option name.
    if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--"))
        return {};
    return argument.mid(2).section(QLatin1Char('='), 0, 0);
}

} // namespace

// Success leaves `why` untouched, so a caller tells a refusal by `why` and not by the empty list.
// For example, "--recipe a.png --steps 5" with a recipe of "--steps 9 --fit" gives "--steps 5
// --fit".
QStringList withrecipe(const QStringList& arguments, QString& why)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--recipe"));
    if (at < 0)
        return arguments;
    if (at + 1 >= arguments.size() || arguments[at + 1].isEmpty()) {
        why = QStringLiteral("--recipe needs the name of a picture that orbitplot made");
        return {};
    }
    if (arguments.indexOf(QStringLiteral("--recipe"), at + 1) >= 0) {
        why = QStringLiteral("--recipe is given more than once");
        return {};
    }
    const QString path = arguments[at + 1];
    QImageReader reader(path);
    const QString recipe = reader.text(QString::fromLatin1(render::recipekey));
    if (recipe.isEmpty()) {
        why = QFile::exists(path) ? QStringLiteral("%1 holds no orbitplot recipe").arg(path)
                                  : QStringLiteral("cannot read the recipe of %1: no such file").arg(path);
        return {};
    }
    QStringList tokens = recipe.split(QLatin1Char(' '));
    // The anchors make the whole first token match: "v1" does, "v1x" and "1" do not.
    static const QRegularExpression versioned(QStringLiteral("\\Av([0-9]+)\\z"));
    const auto version = versioned.match(tokens.value(0));
    if (!version.hasMatch()) {
        why = QStringLiteral("the recipe of %1 is not one that orbitplot writes").arg(path);
        return {};
    }
    if (version.captured(1).toInt() != render::recipeversion) {
        why = QStringLiteral("the recipe of %1 is of form %2, and this orbitplot follows form %3 only; a newer "
                             "orbitplot made it")
                  .arg(path, version.captured(1))
                  .arg(render::recipeversion);
        return {};
    }
    tokens.removeFirst();

    QStringList line = arguments;
    // Takes out --recipe and its file name together, so that neither reaches the parser of the
    // merged line.
    line.remove(at, 2);
    QStringList given;
    for (const QString& argument : line)
        given << optionname(argument);
    // --fit and --scale each stand for the scale: one given overrides the
    // recipe's other.
    if (given.contains(QStringLiteral("scale")))
        given << QStringLiteral("fit");
    // This also runs when "fit" was added just above; the second "scale" is harmless, as the list
    // is only searched.
    if (given.contains(QStringLiteral("fit")))
        given << QStringLiteral("scale");
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const QString name = optionname(tokens[i]);
        const bool takesvalue = valueoptions().contains(name);
        // Checked even for options the line overrides, so an unknown token refuses the whole
        // recipe.
        if (!takesvalue && !flagoptions().contains(name)) {
            why = QStringLiteral("the recipe of %1 holds '%2', which this orbitplot cannot follow").arg(path, tokens[i]);
            return {};
        }
        if (takesvalue && i + 1 >= tokens.size()) {
            why = QStringLiteral("the recipe of %1 gives no value for --%2").arg(path, name);
            return {};
        }
        if (!given.contains(name)) {
            line << tokens[i];
            if (takesvalue)
                line << tokens[i + 1];
        }
        // Steps over the value whether or not it was used; otherwise it would be read as an option
        // and refused.
        if (takesvalue)
            ++i;
    }
    return line;
}

} // namespace app
