#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace cli {

// The command line's words as Qt takes them, and back as the bytes the
// user gave. A name on Unix is bytes, not always valid UTF-8 ("caf\xe9.png"
// from a Latin-1 system): each byte that is not part of valid UTF-8 is
// carried as a code unit of its own (U+DC80 to U+DCFF, which valid UTF-8
// never yields) and turned back into that byte. So a file is written under
// the very name it was given, and a message echoes it.
QString fromArgument(const QByteArray& bytes);
QByteArray toArgument(const QString& text);

QStringList argumentsOf(int argc, char* argv[]);

// The words after the program's name, as the bytes the user gave, for the
// command line's parser; and one of them, or a value read from them, back
// as Qt takes it.
std::vector<std::string> optionWords(const QStringList& arguments);
std::string toWord(const QString& text);
QString fromWord(const std::string& word);

} // namespace cli
