#pragma once

#include <cstdint>

namespace picture {

// A colour of 8 bits a channel in one 32-bit word, 0xAARRGGBB, as the
// pixels of the 32-bit formats hold it in memory (native byte order).
using Rgb = std::uint32_t;

constexpr int red(Rgb c) { return int((c >> 16) & 0xffu); }
constexpr int green(Rgb c) { return int((c >> 8) & 0xffu); }
constexpr int blue(Rgb c) { return int(c & 0xffu); }
constexpr int alpha(Rgb c) { return int(c >> 24); }

// Each channel's low 8 bits; rgb() is opaque.
constexpr Rgb rgba(int r, int g, int b, int a)
{
    return ((std::uint32_t(a) & 0xffu) << 24) | ((std::uint32_t(r) & 0xffu) << 16) |
           ((std::uint32_t(g) & 0xffu) << 8) | (std::uint32_t(b) & 0xffu);
}
constexpr Rgb rgb(int r, int g, int b) { return rgba(r, g, b, 255); }

// 16 bits of a channel to 8, to the nearest: x / 257, rounded.
constexpr std::uint8_t eightOf(std::uint16_t x)
{
    const std::uint32_t y = std::uint32_t(x) + 128u;
    return std::uint8_t((y - (y >> 8)) >> 8);
}

// 8 bits of a channel to 16: x * 257, so that 255 is 65535.
constexpr std::uint16_t sixteenOf(int x) { return std::uint16_t((std::uint32_t(x) & 0xffu) * 257u); }

// A colour of 16 bits a channel, held red, green, blue, alpha in memory,
// as a pixel of the 64-bit formats is.
struct Rgba64 {
    std::uint16_t r = 0;
    std::uint16_t g = 0;
    std::uint16_t b = 0;
    std::uint16_t a = 0;

    static constexpr Rgba64 fromRgba64(std::uint16_t red, std::uint16_t green, std::uint16_t blue,
                                       std::uint16_t alpha)
    {
        return {red, green, blue, alpha};
    }
    static constexpr Rgba64 fromArgb32(Rgb c)
    {
        return {sixteenOf(picture::red(c)), sixteenOf(picture::green(c)), sixteenOf(picture::blue(c)),
                sixteenOf(picture::alpha(c))};
    }

    constexpr std::uint16_t red() const { return r; }
    constexpr std::uint16_t green() const { return g; }
    constexpr std::uint16_t blue() const { return b; }
    constexpr std::uint16_t alpha() const { return a; }
    constexpr bool isOpaque() const { return a == 0xffffu; }

    constexpr Rgb toArgb32() const { return rgba(eightOf(r), eightOf(g), eightOf(b), eightOf(a)); }

    friend constexpr bool operator==(const Rgba64&, const Rgba64&) = default;
};
static_assert(sizeof(Rgba64) == 8);

} // namespace picture
