#pragma once

#include <cstdint>

namespace orbit {

// Three 8-bit components, red, green and blue. Four bytes wide, so that a
// colour travels to the surface as one register rather than three bytes
// gathered at every point.
struct alignas(4) Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr Colour axisColour{50, 210, 0};
constexpr Colour orbitColour{250, 0, 0};

} // namespace orbit
