#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace window {

// `word` as a POSIX shell reads back as the one word it is: bare where it
// holds only letters, digits and _@%+=:,./- (and is not empty), else in
// single quotes, a quote in it written '\''. Any other byte, a line break
// or one that is not UTF-8 included, stands as itself inside the quotes.
QByteArray shellQuoted(const QByteArray& word);

// The words joined by spaces, each quoted as it needs.
QString shellCommand(const QStringList& words);

} // namespace window
