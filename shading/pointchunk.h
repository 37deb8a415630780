#pragma once

#include "orbit/view.h"

#include <cstdint>
#include <span>

namespace shading {

// A run of a walk's points: each point's twips, and where they are wanted,
// the values they carry (the depth of its state, or its step), in the
// order walked.
struct PointChunk {
    std::span<const orbit::TwipsPoint> at;
    std::span<const double> values; // empty where not wanted
};

// The pixels a run of a walk's points fall on, found already: each one's
// row of the whole picture shifted left by `shift` bits, or'ed with its
// column; none off the picture. A band's map counts or marks them without
// placing the points again.
struct CellChunk {
    std::span<const std::uint32_t> cells;
    int shift = 0;
    int top = 0; // the whole picture's row of the map's first

    int x(std::uint32_t cell) const { return int(cell & ((std::uint32_t(1) << shift) - 1)); }
    int y(std::uint32_t cell) const { return int(cell >> shift) - top; }
};

} // namespace shading
