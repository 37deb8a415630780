#pragma once

#include "orbit/view.h"

#include <span>

namespace shading {

// A run of a walk's points: each point's twips, and where they are wanted,
// the values they carry (the depth of its state, or its step), in the
// order walked.
struct PointChunk {
    std::span<const orbit::TwipsPoint> at;
    std::span<const double> values; // empty where not wanted
};

} // namespace shading
