/*
 * Builds a shell command line from words, passing a plain word through bare and copying another
 * byte by byte into single quotes.
 */
#include "shellquote.h"

#include <algorithm>

namespace window {

namespace {

bool plain(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("_@%+=:,./-").contains(c);
}

} // namespace

QByteArray shellQuoted(const QByteArray& word)
{
    // all_of holds for an empty word too; without the first test it would vanish from the command
    // instead of becoming ''.
    if (!word.isEmpty() && std::all_of(word.begin(), word.end(), plain))
        return word;
    QByteArray quoted = "'";
    for (const char c : word) {
        // Nothing can be escaped within single quotes, so they are closed, an escaped quote added,
        // and opened again: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

QString shellCommand(const QStringList& words)
{
    QStringList quoted;
    quoted.reserve(words.size());
    for (const QString& word : words)
        quoted << QString::fromUtf8(shellQuoted(word.toUtf8()));
    return quoted.join(QLatin1Char(' '));
}

} // namespace window
