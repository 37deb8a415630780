/*
 * Spells the rows of an orbit as CSV text or as six little-endian doubles, and makes the NumPy
 * header that can stand before the latter. The row functions only append, so the caller writes the
 * header first and decides when the text goes to the file.
 */
#include "dataformat.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstring>

namespace datafile {

namespace {

void appendDouble(std::string& out, double value)
{
    // The shortest form of a double needs at most 24 characters, as -1.7976931348623157e+308 does,
    // so the conversion cannot run out of room.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    out.append(text, written.ptr);
}

// Only a big-endian machine calls this.
[[maybe_unused]] void appendLittleEndian(std::string& out, double value)
{
    auto bits = std::bit_cast<std::uint64_t>(value);
    char bytes[8];
    for (char& byte : bytes) {
        byte = char(bits & 0xff);
        bits >>= 8;
    }
    out.append(bytes, sizeof bytes);
}

} // namespace

std::optional<DataFormat> dataFormatNamed(std::string_view name)
{
    std::string lower;
    for (const char c : name)
        lower += char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "csv")
        return DataFormat::Csv;
    if (lower == "npy")
        return DataFormat::Npy;
    if (lower == "bin")
        return DataFormat::Bin;
    if (lower == "ply")
        return DataFormat::Ply;
    if (lower == "vtk")
        return DataFormat::Vtk;
    return std::nullopt;
}

std::string npyHeader(std::int64_t rows)
{
    std::string description = "{'descr': '<f8', 'fortran_order': False, 'shape': (" + std::to_string(rows) + ", 6), }";
    // Magic (6), version (2) and length (2), then the description and its
    // line break, to a multiple of 64.
    const std::size_t unpadded = 10 + description.size() + 1;
    // For 9000 rows the description is 62 bytes, so 73 with the rest; 55 spaces make it 128.
    description.append((64 - unpadded % 64) % 64, ' ');
    description += '\n';
    std::string header("\x93NUMPY\x01\x00", 8);
    header += char(description.size() & 0xff);
    header += char(description.size() >> 8);
    return header + description;
}

void appendCsvRow(std::string& out, std::int64_t step, const orbit::Point3& state, orbit::TwipsPoint at)
{
    char text[24];
    const auto written = std::to_chars(text, text + sizeof text, step);
    out.append(text, written.ptr);
    // The order has to match the columns that csvHeader names.
    for (const double value : {state.x, state.y, state.z, double(at.x), double(at.y)}) {
        out += ',';
        appendDouble(out, value);
    }
    out += '\n';
}

void appendBinaryRow(std::string& out, std::int64_t step, const orbit::Point3& state, orbit::TwipsPoint at)
{
    // Six values, as npyHeader's shape says. A step is exact as a double up to 2 to the 53rd.
    const double row[6] = {double(step), state.x, state.y, state.z, double(at.x), double(at.y)};
    if constexpr (std::endian::native == std::endian::little) {
        // The row already lies in memory as the file wants it, 48 bytes in all.
        out.append(reinterpret_cast<const char*>(row), sizeof row);
    } else {
        for (const double value : row)
            appendLittleEndian(out, value);
    }
}

} // namespace datafile
