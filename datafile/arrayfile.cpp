/*
 * Writes a scan's values as a NumPy file and reads such files back. Writer and reader share one
 * exact spelling of the header: description makes the text that readNpyArray takes apart from left
 * to right with skipped and number, so a change to one needs the same change in the other. Array
 * files with a header spelled otherwise are refused.
 */
#include "arrayfile.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace datafile {

namespace {

std::string description(std::int64_t rows, std::int64_t columns, std::optional<ArrayPiece> piece)
{
    std::string text = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(rows) + ", " +
                       std::to_string(columns) + "), }";
    // The last row is counted in: 100 rows from row 20 of 300 read "rows 20 to 119 of 300".
    if (piece)
        text += " # orbitplot rows " + std::to_string(piece->firstRow) + " to " +
                std::to_string(piece->firstRow + rows - 1) + " of " + std::to_string(piece->allRows) +
                (piece->recipe.empty() ? std::string() : " recipe " + piece->recipe);
    return text;
}

// The whole number at the start of `text`, which is moved past it.
std::optional<std::int64_t> number(std::string_view& text)
{
    std::int64_t value = 0;
    const auto read = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits is refused like a missing or negative one, and the text then
    // stays where it was.
    if (read.ec != std::errc() || value < 0)
        return std::nullopt;
    text.remove_prefix(std::size_t(read.ptr - text.data()));
    return value;
}

// Moves past `expected` only where the text begins with it; otherwise the text is untouched, so an
// optional part can be tried for.
bool skipped(std::string_view& text, std::string_view expected)
{
    if (!text.starts_with(expected))
        return false;
    text.remove_prefix(expected.size());
    return true;
}

} // namespace

std::string npyArrayHeader(std::int64_t rows, std::int64_t columns, std::optional<ArrayPiece> piece)
{
    std::string text = description(rows, columns, piece);
    // Ten bytes come before the text and a line break after it. A text of 70 makes 81, so 47
    // spaces bring the file's header to 128; the outer remainder adds none where it already fits.
    const std::size_t unpadded = 10 + text.size() + 1;
    text.append((64 - unpadded % 64) % 64, ' ');
    text += '\n';
    // The length is given because the last of these bytes is a null, at which a plain C string
    // would end.
    std::string header("\x93NUMPY\x01\x00", 8);
    // The length takes two bytes, the low one first: 118 becomes 0x76 0x00.
    header += char(text.size() & 0xff);
    header += char(text.size() >> 8);
    return header + text;
}

// The caller has to pass rows times columns values: the count is not compared here, and
// readNpyArray refuses a file of any other length.
std::string npyArray(const std::vector<double>& values, std::int64_t rows, std::int64_t columns,
                     std::optional<ArrayPiece> piece)
{
    std::string bytes = npyArrayHeader(rows, columns, piece);
    bytes.reserve(bytes.size() + values.size() * sizeof(double));
    for (const double value : values) {
        auto bits = std::bit_cast<std::uint64_t>(value);
        char little[8];
        for (char& byte : little) {
            byte = char(bits & 0xff);
            bits >>= 8;
        }
        bytes.append(little, sizeof little);
    }
    return bytes;
}

std::optional<ReadArray> readNpyArray(std::string_view bytes, std::string& why)
{
    // Stands for every refusal up to the data's length, where a closer reason replaces it; success
    // clears it.
    why = "not a scan's .npy file of orbitplot's";
    if (bytes.size() < 10 || bytes.substr(0, 8) != std::string_view("\x93NUMPY\x01\x00", 8))
        return std::nullopt;
    const std::size_t length = std::size_t(static_cast<unsigned char>(bytes[8])) |
                               std::size_t(static_cast<unsigned char>(bytes[9])) << 8;
    if (bytes.size() < 10 + length)
        return std::nullopt;
    std::string_view text = bytes.substr(10, length);
    ReadArray read;
    if (!skipped(text, "{'descr': '<f8', 'fortran_order': False, 'shape': ("))
        return std::nullopt;
    const auto rows = number(text);
    if (!rows || !skipped(text, ", "))
        return std::nullopt;
    const auto columns = number(text);
    if (!columns || !skipped(text, "), }"))
        return std::nullopt;
    if (skipped(text, " # orbitplot rows ")) {
        const auto first = number(text);
        std::optional<std::int64_t> last;
        std::optional<std::int64_t> all;
        if (first && skipped(text, " to "))
            last = number(text);
        if (last && skipped(text, " of "))
            all = number(text);
        // Rows count from 0, so the last must stay below the whole: 20 to 119 of 300 fits an array
        // of 100 rows.
        if (!all || *last - *first + 1 != *rows || *last >= *all)
            return std::nullopt;
        read.piece = ArrayPiece{*first, *all, {}};
        if (skipped(text, " recipe ")) {
            // To the padding: a recipe ends in no space.
            const std::size_t end = text.find_last_not_of(" \n");
            // Refuses a recipe that is nothing but padding, or one broken over two lines.
            if (end == std::string_view::npos || text.substr(0, end + 1).find('\n') != std::string_view::npos)
                return std::nullopt;
            read.piece->recipe = std::string(text.substr(0, end + 1));
            text.remove_prefix(end + 1);
        }
    }
    while (skipped(text, " ")) {
    }
    if (text != "\n")
        return std::nullopt;
    read.rows = *rows;
    read.columns = *columns;
    const std::string_view data = bytes.substr(10 + length);
    // Divides instead of multiplying, since rows and columns from a file could overflow. With 240
    // bytes and 3 columns, 240 / 8 / 3 allows 10 rows, and 11 are refused.
    if (*rows > 0 && *columns > 0 && std::uint64_t(*rows) > data.size() / 8 / std::uint64_t(*columns)) {
        why = "shorter than its rows";
        return std::nullopt;
    }
    // The product can no longer overflow here. This catches what the division rounds away, such as
    // 248 bytes for 10 rows of 3.
    if (data.size() != std::size_t(*rows) * std::size_t(*columns) * 8) {
        why = "not as long as its rows";
        return std::nullopt;
    }
    read.values.resize(data.size() / 8);
    for (std::size_t k = 0; k < read.values.size(); ++k) {
        std::uint64_t bits = 0;
        // From the highest byte down, which undoes npyArray's order on a machine of either
        // endianness.
        for (int b = 7; b >= 0; --b)
            bits = bits << 8 | static_cast<unsigned char>(data[k * 8 + std::size_t(b)]);
        read.values[k] = std::bit_cast<double>(bits);
    }
    why.clear();
    return read;
}

} // namespace datafile
