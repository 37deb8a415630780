#include "arguments.h"
#include "utf8text.h"

#include <cstdint>

namespace cli {

namespace {

constexpr char16_t escapeBase = 0xDC00;

} // namespace

QString fromArgument(const QByteArray& bytes)
{
    return QString::fromStdU16String(utf8::toUtf16(std::string_view(bytes.constData(), std::size_t(bytes.size()))));
}

QByteArray toArgument(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at].unicode();
        const bool pair = QChar::isHighSurrogate(unit) && at + 1 < text.size() && text[at + 1].isLowSurrogate();
        if (!pair && unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF) {
            bytes += char(unit - escapeBase);
        } else if (pair) {
            bytes += text.mid(at, 2).toUtf8();
            ++at;
        } else {
            bytes += QString(QChar(unit)).toUtf8();
        }
    }
    return bytes;
}

std::vector<std::string> argumentsOf(int argc, char* argv[])
{
    return std::vector<std::string>(argv, argv + argc);
}

std::string toWord(const QString& text)
{
    return toArgument(text).toStdString();
}

QString fromWord(const std::string& word)
{
    return fromArgument(QByteArray::fromStdString(word));
}

std::string lowerCase(const std::string& text)
{
    return toWord(fromWord(text).toLower());
}

} // namespace cli
