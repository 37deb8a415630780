#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Colours by name, as Qt's QColor reads them from text.
namespace cli {

// A colour of 16 bits a channel, as QColor holds one read from text.
struct NamedColour {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t alpha = 0xffff;

    // 0xAARRGGBB, each channel rounded to 8 bits, as QColor::rgba().
    std::uint32_t rgba() const;
    // "#rrggbb" of rgba(), in lower case, as QColor::name().
    std::string name() const;

    friend bool operator==(const NamedColour&, const NamedColour&) = default;
};

// The colour that `text` names, as QColor(text) reads it: an SVG colour's
// name or "transparent", in any case, spaces and tabs anywhere in it left
// out (and the name ending at a character beyond Latin-1); or #rgb,
// #rrggbb, #aarrggbb, #rrrgggbbb, #rrrrggggbbbb. Nullopt where QColor would
// be invalid.
std::optional<NamedColour> colourNamed(std::string_view text);

} // namespace cli
