#pragma once

// The orbit of one undisturbed run, pinned to the bit: any reordered or
// fused operation anywhere in the map, the transforms or the projection
// changes these figures. They agree with an independent transcription of
// the formulas in Python on the same libm.

#include <bit>
#include <cstdint>

namespace pinned {

// FNV-1a over the bits of every point's x and y, in order.
class orbithash {
public:
    void add(float x, float y)
    {
        for (const float v : {x, y}) {
            value ^= std::bit_cast<std::uint32_t>(v);
            value *= 1099511628211u;
        }
    }
    std::uint64_t result() const { return value; }

private:
    std::uint64_t value = 14695981039346656037u;
};

// The 2,000,000 points of a run from the origin, in the standard view.
constexpr std::uint64_t runhash = 15171486895973666635u;
// Its last point's bits.
constexpr std::uint32_t lastx = 1182921782u;
constexpr std::uint32_t lasty = 1175844307u;

} // namespace pinned
