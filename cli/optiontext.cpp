#include "optiontext.h"

namespace cli {

orbitplot::Checked<QString, QList<GivenOption>> readOptions(QStringView text, const QString& source,
                                                            bool (*allows)(const Option&))
{
    const QList<QStringView> words = text.split(QLatin1Char(' '));
    QList<GivenOption> given;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QStringView word = words[i];
        if (word.isEmpty())
            return orbitplot::refused(QStringLiteral("%1 has two spaces together, or one at an end").arg(source));
        if (!word.startsWith(QLatin1String("--")))
            return orbitplot::refused(QStringLiteral("%1 holds '%2', which is not an option").arg(source, word));
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        const QStringView name = equals < 0 ? word.mid(2) : word.mid(2, equals - 2);
        GivenOption option{optionNamed(name), {}, word.toString()};
        if (!option.option)
            return orbitplot::refused(
                QStringLiteral("%1 holds '%2', which this orbitplot cannot follow").arg(source, word));
        if (!allows(*option.option))
            return orbitplot::refused(
                QStringLiteral("%1 holds '%2', an option that it may not give").arg(source, word));
        if (option.option->takesValue() && equals >= 0) {
            option.value = word.mid(equals + 1).toString();
        } else if (option.option->takesValue()) {
            // A value never begins as an option does: "--steps --export=x"
            // gives steps no value, rather than one that is an option.
            if (i + 1 < words.size() && words[i + 1].isEmpty())
                return orbitplot::refused(QStringLiteral("%1 has two spaces together, or one at an end").arg(source));
            if (i + 1 >= words.size() || words[i + 1].startsWith(QLatin1String("--")))
                return orbitplot::refused(QStringLiteral("%1 gives no value for --%2").arg(source, name));
            option.value = words[++i].toString();
            option.written += QLatin1Char(' ') + option.value;
        } else if (equals >= 0)
            return orbitplot::refused(QStringLiteral("%1 holds '%2', but --%3 takes no value").arg(source, word, name));
        for (const GivenOption& before : given)
            if (before.option == option.option)
                return orbitplot::refused(
                    QStringLiteral("%1 gives --%2 a second time, as '%3'").arg(source, name, option.written));
        given << option;
    }
    return given;
}

} // namespace cli
