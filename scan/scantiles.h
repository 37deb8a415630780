#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scan {

// Rows `firstRow` onwards of a scan of `allRows` rows, `columns` wide, as
// one machine of a split made them.
struct ScanPiece {
    std::string name; // as a refusal names it
    std::int64_t firstRow = 0;
    std::int64_t rows = 0;
    std::int64_t allRows = 0;
    std::int64_t columns = 0;
    std::vector<double> values;
};

// The whole scan that the pieces make, in any order they come, rows from
// the top; or empty, with `why` naming the gap, the overlap or the piece
// that belongs to another scan.
std::vector<double> assemblePieces(std::vector<ScanPiece> pieces, std::string& why);

} // namespace scan
