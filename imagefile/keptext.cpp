/*
 * Finds the text stored under a key in a PNG or JPEG file without decoding the picture. keptText()
 * reads the first bytes to tell the formats apart, and fromPng() or fromJpeg() goes on from there
 * until the image data begins. The source is only read forwards, so each branch must consume
 * exactly its chunk or segment, or the next header is read from the wrong place. Broken structure
 * gives Damaged and a second text under the key gives Twice, both without a text.
 */
#include "keptext.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace imagefile {

namespace {

// A recipe is a few hundred bytes; no text kept beside a picture is near this.
constexpr std::int64_t longest = 1 << 20;

using Found = KeptText::Found;

// One read may give fewer bytes than asked for, so it is repeated until `size` are there; a count
// of zero or less ends it as failed.
bool readExactly(const ByteSource& file, char* into, std::int64_t size)
{
    for (std::int64_t done = 0; done < size;) {
        const std::int64_t got = file.read(into + done, size - done);
        if (got <= 0)
            return false;
        done += got;
    }
    return true;
}

// The string has its full size even where the read failed, so `ok` must be checked before the
// bytes are used.
std::string readBytes(const ByteSource& file, std::int64_t size, bool& ok)
{
    std::string bytes(std::size_t(size), '\0');
    ok = readExactly(file, bytes.data(), size);
    return bytes;
}

bool skip(const ByteSource& file, std::int64_t size)
{
    if (file.seek)
        return file.seek(size);
    char buffer[65536];
    for (std::int64_t left = size; left > 0;) {
        const std::int64_t got = file.read(buffer, std::min<std::int64_t>(left, sizeof buffer));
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
bool inflated(std::string_view packed, std::string& text)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = uInt(packed.size());
    text.clear();
    int status = Z_OK;
    char buffer[16384];
    // Each round has an empty output buffer, so a stream that is cut short ends the loop with
    // Z_BUF_ERROR instead of keeping it going.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        text.append(buffer, sizeof buffer - stream.avail_out);
        // Checked each round, so a small stream that inflates to a huge text is stopped within one
        // buffer past `longest`.
        if (std::int64_t(text.size()) > longest)
            break;
    }
    inflateEnd(&stream);
    // Bytes left over after the stream's end are refused too.
    return status == Z_STREAM_END && stream.avail_in == 0 && std::int64_t(text.size()) <= longest;
}

// Latin-1 as UTF-8.
std::string fromLatin1(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto u = std::uint8_t(c);
        if (u < 0x80) {
            text += c;
        } else {
            // 0xe9 becomes 0xc3 0xa9: its top two bits go into the first byte, its low six into
            // the second.
            text += char(0xc0 | u >> 6);
            text += char(0x80 | (u & 0x3f));
        }
    }
    return text;
}

// The text of a PNG text chunk of type `type` whose keyword is read
// already; `rest` is what follows the keyword's zero.
bool chunkText(std::string_view type, std::string_view rest, std::string& text)
{
    std::string bytes;
    if (type == "tEXt") {
        text = fromLatin1(rest);
        return true;
    }
    if (type == "zTXt") {
        if (rest.empty() || rest[0] != 0 || !inflated(rest.substr(1), bytes))
            return false;
        text = fromLatin1(bytes);
        return true;
    }
    // iTXt: compressed or not, its method, a language and a translated
    // keyword, each ended by a zero, then UTF-8.
    if (rest.size() < 2)
        return false;
    const bool compressed = rest[0] != 0;
    if (rest[1] != 0)
        return false;
    // The language starts after the two bytes checked above. npos + 1 is 0, so without the test a
    // missing zero would start the second search over from the front.
    const std::size_t language = rest.find('\0', 2);
    const std::size_t translated = language == std::string_view::npos ? language : rest.find('\0', language + 1);
    if (translated == std::string_view::npos)
        return false;
    const std::string_view value = rest.substr(translated + 1);
    if (compressed && !inflated(value, bytes))
        return false;
    text = compressed ? bytes : std::string(value);
    return true;
}

KeptText fromPng(const ByteSource& file, std::string_view key)
{
    KeptText kept;
    for (;;) {
        char header[8];
        if (!readExactly(file, header, sizeof header))
            return {Found::Damaged, {}};
        const std::uint32_t length = bigEndian(header, 4);
        const std::string_view type(header + 4, 4);
        if (length > 0x7fffffffu)
            return {Found::Damaged, {}};
        // Chunks from the image data on are not looked at, so a text placed after it is not found.
        if (type == "IDAT" || type == "IEND")
            return kept;
        if (type != "tEXt" && type != "zTXt" && type != "iTXt") {
            // The 4 is the chunk's CRC, which its length does not count; it is not checked for
            // chunks that are skipped.
            if (!skip(file, std::int64_t(length) + 4))
                return {Found::Damaged, {}};
            continue;
        }
        bool ok = false;
        // No more than `longest` bytes are held, whatever length the header claims; the keyword
        // stands at their start.
        const std::string data = readBytes(file, std::min<std::int64_t>(length, longest), ok);
        const std::size_t zero = data.find('\0');
        const bool ours = ok && zero != std::string::npos && std::string_view(data).substr(0, zero) == key;
        if (length > longest) {
            // With a length of `longest` + 10, 14 bytes remain: 10 of data and 4 of CRC. A chunk
            // this long under the key itself counts as Damaged.
            if (!ok || ours || !skip(file, std::int64_t(length) - longest + 4))
                return {Found::Damaged, {}};
            continue;
        }
        char crc[4];
        if (!ok || !readExactly(file, crc, sizeof crc))
            return {Found::Damaged, {}};
        // The CRC covers the type and the data but not the length, so it starts at header + 4.
        uLong sum = crc32(0, reinterpret_cast<const Bytef*>(header + 4), 4);
        sum = crc32(sum, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        if (sum != bigEndian(crc, 4))
            return {Found::Damaged, {}};
        if (!ours)
            continue;
        if (kept.found == Found::Text)
            return {Found::Twice, {}};
        if (!chunkText(type, std::string_view(data).substr(zero + 1), kept.text))
            return {Found::Damaged, {}};
        kept.found = Found::Text;
    }
}

KeptText fromJpeg(const ByteSource& file, std::string_view key)
{
    KeptText kept;
    const std::string prefix = std::string(key) + ": ";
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
        // These markers stand alone, with no length after them.
        if (type == 0x01 || (type >= 0xd0 && type <= 0xd7))
            continue;
        char size[2];
        if (!readExactly(file, size, sizeof size) || bigEndian(size, 2) < 2)
            return {Found::Damaged, {}};
        // The length counts its own two bytes: 00 10 leaves 14 to read. At most 65533 can remain,
        // so `longest` is not needed here.
        const std::int64_t length = bigEndian(size, 2) - 2;
        if (type != 0xfe) {
            if (!skip(file, length))
                return {Found::Damaged, {}};
            continue;
        }
        bool ok = false;
        const std::string comment = readBytes(file, length, ok);
        if (!ok)
            return {Found::Damaged, {}};
        if (!comment.starts_with(prefix))
            continue;
        if (kept.found == Found::Text)
            return {Found::Twice, {}};
        // With the key "K" the comment "K: x" gives "x", its bytes taken without conversion.
        kept = {Found::Text, comment.substr(prefix.size())};
    }
}

} // namespace

KeptText keptText(const ByteSource& file, std::string_view key)
{
    static constexpr char png[] = "\x89PNG\r\n\x1a\n";
    char start[8];
    // Only two bytes at first: a JPEG's next marker follows them directly, and fromJpeg() must
    // start there.
    if (!readExactly(file, start, 2))
        return {};
    if (std::uint8_t(start[0]) == 0xff && std::uint8_t(start[1]) == 0xd8)
        return fromJpeg(file, key);
    if (!readExactly(file, start + 2, 6) || std::memcmp(start, png, 8) != 0)
        return {};
    return fromPng(file, key);
}

} // namespace imagefile
