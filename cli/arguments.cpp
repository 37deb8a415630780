#include "arguments.h"

#include <cstdint>

namespace cli {

namespace {

constexpr char16_t escapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0.
int validSequence(const QByteArray& bytes, qsizetype at, char32_t& codepoint)
{
    const auto byte = [&](qsizetype i) { return std::uint8_t(bytes[i]); };
    const std::uint8_t lead = byte(at);
    int length;
    char32_t value;
    char32_t least;
    if (lead < 0x80)
        return codepoint = lead, 1;
    if ((lead & 0xE0) == 0xC0)
        length = 2, value = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, value = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, value = lead & 0x07, least = 0x10000;
    else
        return 0;
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = value << 6 | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are not valid.
    if (value < least || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    codepoint = value;
    return length;
}

} // namespace

QString fromArgument(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codepoint = 0;
        if (const int length = validSequence(bytes, at, codepoint)) {
            text += QString::fromUcs4(&codepoint, 1);
            at += length;
        } else {
            text += QChar(char16_t(escapeBase + std::uint8_t(bytes[at])));
            ++at;
        }
    }
    return text;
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

} // namespace cli
