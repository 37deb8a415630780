#pragma once

#include <QByteArray>
#include <QString>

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

// The words of the command line as the system gave them, the program's
// name first: bytes.
std::vector<std::string> argumentsOf(int argc, char* argv[]);

// One of those words, or a value read from them, as Qt takes it, and back.
QString fromWord(const std::string& word);
std::string toWord(const QString& text);

// `text` in lower case as Qt lowers it, every letter of Unicode, where a
// refusal shows what it read in lower case.
std::string lowerCase(const std::string& text);

} // namespace cli
