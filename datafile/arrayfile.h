#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datafile {

// A scan's values as NumPy's format 1.0 holds them: a little-endian
// float64 array of rows x columns, rows from the top. A piece of a scan
// split by rows says after the description, as a comment NumPy reads past,
// which rows of how many it holds, and the recipe of the whole scan's
// picture where it has one; the whole scan says nothing there.
struct ArrayPiece {
    std::int64_t firstRow = 0;
    std::int64_t allRows = 0; // of the whole scan
    std::string recipe;       // of the whole scan's picture, after the rows; empty: none
};

// The header of such a file of `rows` x `columns`, padded with spaces to a
// multiple of 64 bytes, as NumPy writes it.
std::string npyArrayHeader(std::int64_t rows, std::int64_t columns, std::optional<ArrayPiece> piece = {});

// `values` after its header, as the file's bytes.
std::string npyArray(const std::vector<double>& values, std::int64_t rows, std::int64_t columns,
                     std::optional<ArrayPiece> piece = {});

// A file of npyArray's read back.
struct ReadArray {
    std::int64_t rows = 0;
    std::int64_t columns = 0;
    std::optional<ArrayPiece> piece;
    std::vector<double> values;
};

// The array in `bytes`, or empty with `why` saying what it is not.
std::optional<ReadArray> readNpyArray(std::string_view bytes, std::string& why);

} // namespace datafile
