#pragma once

#include "orbit/point3.h"
#include "orbit/view.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace datafile {

// The orbit's points as data, a row a step: the step's number, the state's
// x, y and z, and the twips of its point in the view, all as doubles.
//   csv  text, a header line first; each number the shortest decimal that
//        reads back as the same double
//   npy  NumPy's format 1.0: a little-endian float64 array of rows x 6
//   bin  the same rows as npy without a header
// Or the states alone as a point cloud, ply or vtk (pointcloud.h).
enum class DataFormat { Csv, Npy, Bin, Ply, Vtk };

// The format of that name ("csv", "npy", "bin", "ply" or "vtk", in any
// case), if any.
std::optional<DataFormat> dataFormatNamed(std::string_view name);

inline constexpr std::string_view dataFormatNames = "csv, npy, bin";
inline constexpr std::string_view pointCloudNames = "ply or vtk";

inline constexpr std::string_view csvHeader = "step,x,y,z,twips_x,twips_y\n";

// The header of an npy file of `rows` rows: magic, version, the length of
// the description, and the description padded with spaces to a multiple
// of 64 bytes, as NumPy writes it.
std::string npyHeader(std::int64_t rows);

// One row, appended to `out`.
void appendCsvRow(std::string& out, std::int64_t step, const orbit::Point3& state, orbit::TwipsPoint at);
void appendBinaryRow(std::string& out, std::int64_t step, const orbit::Point3& state, orbit::TwipsPoint at);

} // namespace datafile
