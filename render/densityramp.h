#pragma once

#include <QRgb>

#include <cstdint>

namespace render {

// The colour of a pixel visited `visits` times (at least once) when the
// most visited pixel has `most`: on a logarithmic scale, from the orbit's
// red through orange and yellow towards white. Never darker for more
// visits, and no more than 250 shades, so that a density picture with its
// black, axes and end marker still fits a palette.
QRgb densitycolour(std::uint32_t visits, std::uint32_t most);

} // namespace render
