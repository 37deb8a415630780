#pragma once

#include <QByteArray>
#include <QString>

#include <string>

namespace qtwords {

// The command line's words as Qt takes them, and back as the bytes the
// user gave, for the window's side of the program, which speaks Qt's text.
// A name on Unix is bytes, not always valid UTF-8 ("caf\xe9.png" from a
// Latin-1 system): each byte that is not part of valid UTF-8 is carried as
// a code unit of its own (U+DC80 to U+DCFF, which valid UTF-8 never
// yields) and turned back into that byte. So a file is written under the
// very name it was given, and a message echoes it.
QString fromArgument(const QByteArray& bytes);
QByteArray toArgument(const QString& text);

// One of those words, or a value read from them, as Qt takes it, and back.
QString fromWord(const std::string& word);
std::string toWord(const QString& text);

} // namespace qtwords
