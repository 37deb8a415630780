/*
 * Converts between argument bytes and QString, holding each byte outside valid UTF-8 as a lone low
 * surrogate that toArgument can tell from half of a real pair.
 */
#include "qtwords.h"

#include "cli/utf8text.h"

#include <string_view>

namespace qtwords {

namespace {

constexpr char16_t escapeBase = 0xDC00;

} // namespace

QString fromArgument(const QByteArray& bytes)
{
    return QString::fromStdU16String(cli::utf8::toUtf16(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

QByteArray toArgument(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        const bool pair = QChar::isHighSurrogate(unit) && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        // The unit 0xDCE9 gives back the byte 0xE9.
        if (!pair && unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
            bytes += char(unit - escapeBase);
        } else if (pair) {
            bytes += text.mid(at, 2).toUtf8();
            // Steps over the pair's low half, which can itself lie between 0xDC80 and 0xDCFF and
            // would otherwise be written again as a stray byte.
            ++at;
        } else {
            bytes += QString(QChar(unit)).toUtf8();
        }
    }
    return bytes;
}

std::string toWord(const QString& text)
{
    return toArgument(text).toStdString();
}

QString fromWord(const std::string& word)
{
    return fromArgument(QByteArray::fromStdString(word));
}

} // namespace qtwords
