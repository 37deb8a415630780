#pragma once

#include "arguments.h"
#include "optionparser.h"
#include "optiontable.h"

#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <string>
#include <utility>

namespace cli {

// The options and arguments of the line's words, each value as the rest of
// the command line takes it.
class GivenWords {
public:
    explicit GivenWords(ParsedLine line) : m_line(std::move(line)) {}

    const ParsedLine& line() const { return m_line; }
    QStringList optionNames() const
    {
        QStringList all;
        for (const std::string& name : m_line.optionNames())
            all << fromWord(name);
        return all;
    }
    QStringList positional() const
    {
        QStringList all;
        for (const std::string& word : m_line.positionalArguments())
            all << fromWord(word);
        return all;
    }
    bool isSet(QLatin1String name) const { return m_line.isSet(nameOf(name)); }
    QString value(QLatin1String name) const { return fromWord(bytes(name)); }
    std::string bytes(QLatin1String name) const { return m_line.value(nameOf(name)); }
    QStringList values(QLatin1String name) const
    {
        QStringList all;
        for (const std::string& value : m_line.values(nameOf(name)))
            all << fromWord(value);
        return all;
    }

private:
    ParsedLine m_line;
};

} // namespace cli
