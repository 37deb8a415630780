#include "keptext.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace imagefile {

namespace {

// A recipe is a few hundred bytes; no text kept beside a picture is near this.
constexpr qint64 longest = 1 << 20;

using Found = KeptText::Found;

bool readExactly(QIODevice& file, char* into, qint64 size)
{
    for (qint64 done = 0; done < size;) {
        const qint64 got = file.read(into + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

QByteArray readBytes(QIODevice& file, qint64 size, bool& ok)
{
    QByteArray bytes(size, Qt::Uninitialized);
    ok = readExactly(file, bytes.data(), size);
    return bytes;
}

bool skip(QIODevice& file, qint64 size)
{
    if (!file.isSequential())
        return file.seek(file.pos() + size);
    char buffer[65536];
    for (qint64 left = size; left > 0;) {
        const qint64 got = file.read(buffer, std::min<qint64>(left, sizeof buffer));
        if (got <= 0)
            return false;
        left -= got;
    }
    return true;
}

std::uint32_t bigEndian(const char* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | std::uint8_t(bytes[i]);
    return value;
}

// A zlib stream inflated, if it is whole and no longer than `longest`.
bool inflated(QByteArrayView packed, QByteArray& text)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    text.clear();
    int status = Z_OK;
    char buffer[16384];
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
        if (text.size() > longest)
            break;
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && stream.avail_in == 0 && text.size() <= longest;
}

// The text of a PNG text chunk of type `type` whose keyword is read
// already; `rest` is what follows the keyword's zero.
bool chunkText(QByteArrayView type, QByteArrayView rest, QString& text)
{
    QByteArray bytes;
    if (type == "tEXt") {
        text = QString::fromLatin1(rest);
        return true;
    }
    if (type == "zTXt") {
        if (rest.isEmpty() || rest[0] != 0 || !inflated(rest.sliced(1), bytes))
            return false;
        text = QString::fromLatin1(bytes);
        return true;
    }
    // iTXt: compressed or not, its method, a language and a translated
    // keyword, each ended by a zero, then UTF-8.
    if (rest.size() < 2)
        return false;
    const bool compressed = rest[0] != 0;
    if (rest[1] != 0)
        return false;
    const qsizetype language = rest.indexOf('\0', 2);
    const qsizetype translated = language < 0 ? -1 : rest.indexOf('\0', language + 1);
    if (translated < 0)
        return false;
    const QByteArrayView value = rest.sliced(translated + 1);
    if (compressed && !inflated(value, bytes))
        return false;
    text = QString::fromUtf8(compressed ? QByteArrayView(bytes) : value);
    return true;
}

KeptText fromPng(QIODevice& file, const QByteArray& key)
{
    KeptText kept;
    for (;;) {
        char header[8];
        if (!readExactly(file, header, sizeof header))
            return {Found::Damaged, {}};
        const std::uint32_t length = bigEndian(header, 4);
        const QByteArrayView type(header + 4, 4);
        if (length > 0x7fffffffu)
            return {Found::Damaged, {}};
        if (type == "IDAT" || type == "IEND")
            return kept;
        if (type != "tEXt" && type != "zTXt" && type != "iTXt") {
            if (!skip(file, qint64(length) + 4))
                return {Found::Damaged, {}};
            continue;
        }
        bool ok = false;
        const QByteArray data = readBytes(file, std::min<qint64>(length, longest), ok);
        const qsizetype zero = data.indexOf('\0');
        const bool ours = ok && zero >= 0 && QByteArrayView(data).first(zero) == key;
        if (length > longest) {
            if (!ok || ours || !skip(file, qint64(length) - longest + 4))
                return {Found::Damaged, {}};
            continue;
        }
        char crc[4];
        if (!ok || !readExactly(file, crc, sizeof crc))
            return {Found::Damaged, {}};
        uLong sum = crc32(0, reinterpret_cast<const Bytef*>(header + 4), 4);
        sum = crc32(sum, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        if (sum != bigEndian(crc, 4))
            return {Found::Damaged, {}};
        if (!ours)
            continue;
        if (kept.found == Found::Text)
            return {Found::Twice, {}};
        if (!chunkText(type, QByteArrayView(data).sliced(zero + 1), kept.text))
            return {Found::Damaged, {}};
        kept.found = Found::Text;
    }
}

KeptText fromJpeg(QIODevice& file, const QByteArray& key)
{
    KeptText kept;
    const QByteArray prefix = key + ": ";
    for (;;) {
        char marker[2];
        if (!readExactly(file, marker, 1) || std::uint8_t(marker[0]) != 0xff)
            return {Found::Damaged, {}};
        do {
            if (!readExactly(file, marker + 1, 1))
                return {Found::Damaged, {}};
        } while (std::uint8_t(marker[1]) == 0xff);
        const std::uint8_t type = std::uint8_t(marker[1]);
        // The image data, or the end.
        if (type == 0xda || type == 0xd9)
            return kept;
        if (type == 0x01 || (type >= 0xd0 && type <= 0xd7))
            continue;
        char size[2];
        if (!readExactly(file, size, sizeof size) || bigEndian(size, 2) < 2)
            return {Found::Damaged, {}};
        const qint64 length = bigEndian(size, 2) - 2;
        if (type != 0xfe) {
            if (!skip(file, length))
                return {Found::Damaged, {}};
            continue;
        }
        bool ok = false;
        const QByteArray comment = readBytes(file, length, ok);
        if (!ok)
            return {Found::Damaged, {}};
        if (!comment.startsWith(prefix))
            continue;
        if (kept.found == Found::Text)
            return {Found::Twice, {}};
        kept = {Found::Text, QString::fromUtf8(QByteArrayView(comment).sliced(prefix.size()))};
    }
}

} // namespace

KeptText keptText(QIODevice& file, const QByteArray& key)
{
    static constexpr char png[] = "\x89PNG\r\n\x1a\n";
    char start[8];
    if (!readExactly(file, start, 2))
        return {};
    if (std::uint8_t(start[0]) == 0xff && std::uint8_t(start[1]) == 0xd8)
        return fromJpeg(file, key);
    if (!readExactly(file, start + 2, 6) || std::memcmp(start, png, 8) != 0)
        return {};
    return fromPng(file, key);
}

} // namespace imagefile
