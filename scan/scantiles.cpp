/*
 * Joins the separately made pieces of one scan into a single array of rows, refusing any set that
 * does not cover the rows exactly once. All checks come before any value is copied, so a refusal
 * returns an empty vector with its reason in `why`.
 */
#include "scantiles.h"

#include <algorithm>

namespace scan {

std::vector<double> assemblePieces(std::vector<ScanPiece> pieces, std::string& why)
{
    why.clear();
    if (pieces.empty()) {
        why = "no pieces to assemble";
        return {};
    }
    // In order of first row, one running `next` is enough to find both gaps and overlaps. Of
    // pieces with equal first rows, the later given is the one refused.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const ScanPiece& a, const ScanPiece& b) { return a.firstRow < b.firstRow; });
    const ScanPiece& first = pieces.front();
    std::int64_t next = 0; // the first row no piece before has given
    for (const ScanPiece& piece : pieces) {
        if (piece.allRows != first.allRows || piece.columns != first.columns) {
            why = piece.name + " is a piece of a scan of " + std::to_string(piece.columns) + " x " +
                  std::to_string(piece.allRows) + ", and " + first.name + " of one of " +
                  std::to_string(first.columns) + " x " + std::to_string(first.allRows);
            return {};
        }
        if (piece.firstRow > next) {
            why = "rows " + std::to_string(next) + " to " + std::to_string(piece.firstRow - 1) +
                  " are in no piece";
            return {};
        }
        if (piece.firstRow < next) {
            why = piece.name + " gives rows from " + std::to_string(piece.firstRow) +
                  ", which another piece gives already";
            return {};
        }
        next = piece.firstRow + piece.rows;
    }
    // The loop sees a gap only in front of a piece; rows missing after the last show here.
    if (next != first.allRows) {
        why = "rows " + std::to_string(next) + " to " + std::to_string(first.allRows - 1) + " are in no piece";
        return {};
    }
    std::vector<double> whole;
    whole.reserve(std::size_t(first.allRows) * std::size_t(first.columns));
    // Sorted and without gaps, the pieces need only be appended.
    for (const ScanPiece& piece : pieces)
        whole.insert(whole.end(), piece.values.begin(), piece.values.end());
    return whole;
}

} // namespace scan
