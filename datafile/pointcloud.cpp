/*
 * Builds the headers and binary records of the two point-cloud formats, keeping no state between
 * calls. A .ply is its header, then for each point its coordinates and, where coloured, its
 * colour. A .vtk is its header and all the points, then the cells header and the cells. The count
 * given to a header must match the records appended after it.
 */
#include "pointcloud.h"

#include <bit>

namespace datafile {

namespace {

template <std::endian order>
void appendDouble(std::string& out, double value)
{
    if constexpr (std::endian::native == order) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    } else {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        char bytes[8];
        // Byte k counts from the least significant, so big-endian order puts it at 7 - k: 1.0,
        // 0x3ff0000000000000, goes out as 3f f0 and six zeros.
        for (int k = 0; k < 8; ++k)
            bytes[order == std::endian::big ? 7 - k : k] = char((bits >> (8 * k)) & 0xff);
        out.append(bytes, sizeof bytes);
    }
}

void appendBigEndian32(std::string& out, std::uint32_t value)
{
    const char bytes[4] = {char(value >> 24), char((value >> 16) & 0xff), char((value >> 8) & 0xff),
                           char(value & 0xff)};
    out.append(bytes, sizeof bytes);
}

} // namespace

std::string plyHeader(std::int64_t points, bool coloured)
{
    std::string header = "ply\nformat binary_little_endian 1.0\ncomment orbitplot: the orbit's states, a vertex a "
                         "step\nelement vertex " +
                         std::to_string(points) + "\nproperty double x\nproperty double y\nproperty double z\n";
    if (coloured)
        header += "property uchar red\nproperty uchar green\nproperty uchar blue\n";
    return header + "end_header\n";
}

std::string vtkHeader(std::int64_t points)
{
    return "# vtk DataFile Version 3.0\norbitplot: the orbit's states, a vertex a step\nBINARY\nDATASET "
           "POLYDATA\nPOINTS " +
           std::to_string(points) + " double\n";
}

std::string vtkCellsHeader(std::int64_t points)
{
    // The second number counts the 32-bit integers that follow, two a cell: 3 points give
    // "VERTICES 3 6". The leading newline ends the binary points.
    return "\nVERTICES " + std::to_string(points) + ' ' + std::to_string(2 * points) + '\n';
}

void appendPlyPoint(std::string& out, const orbit::Point3& state)
{
    // Here memory already has the file's byte order, so one append takes all three.
    if constexpr (std::endian::native == std::endian::little) {
        const double xyz[3] = {state.x, state.y, state.z};
        out.append(reinterpret_cast<const char*>(xyz), sizeof xyz);
    } else {
        for (const double value : {state.x, state.y, state.z})
            appendDouble<std::endian::little>(out, value);
    }
}

void appendPlyColour(std::string& out, std::uint32_t colour)
{
    const char rgb[3] = {char((colour >> 16) & 0xff), char((colour >> 8) & 0xff), char(colour & 0xff)};
    out.append(rgb, sizeof rgb);
}

void appendVtkPoint(std::string& out, const orbit::Point3& state)
{
    for (const double value : {state.x, state.y, state.z})
        appendDouble<std::endian::big>(out, value);
}

void appendVtkCell(std::string& out, std::int64_t point)
{
    appendBigEndian32(out, 1);
    // The cell's one index, from 0; the cast keeps only the low 32 bits, which hold any index
    // within mostVtkPoints.
    appendBigEndian32(out, std::uint32_t(point));
}

} // namespace datafile
