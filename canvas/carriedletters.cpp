#include "carriedletters.h"

#include "endletters.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace canvas {

namespace {

constexpr double pixelsPerEm = 12;

struct KeptText {
    std::string text;
    double scale;
    std::shared_ptr<const glyphs::TextMask> mask;
};

std::mutex keeping;
// The most recent first. The explorer zooms through a scale a step; a
// few are enough for the pictures in hand at once.
std::vector<KeptText> kept;
constexpr std::size_t mostKept = 4;

// The carried pixels of "end" at the usual size, as a mask.
glyphs::TextMask endLetters()
{
    glyphs::TextMask mask;
    mask.width = endLettersWidth;
    mask.height = endLettersHeight;
    mask.left = endLettersLeft;
    mask.top = endLettersTop;
    mask.pitch = (endLettersWidth + 7) / 8;
    mask.bits.assign(std::size_t(mask.pitch) * std::size_t(mask.height), 0);
    for (int y = 0; y < endLettersHeight; ++y)
        for (int x = 0; x < endLettersWidth; ++x)
            if (endLettersRows[y][x] == '#')
                mask.bits[std::size_t(y) * std::size_t(mask.pitch) + std::size_t(x >> 3)] |=
                    std::uint8_t(0x80u >> (x & 7));
    return mask;
}

} // namespace

std::shared_ptr<const glyphs::TextMask> carriedLetters(std::string_view text, double scale)
{
    return std::make_shared<const glyphs::TextMask>(glyphs::rasterise(text, pixelsPerEm * scale));
}

std::shared_ptr<const glyphs::TextMask> carriedText(std::string_view text, double scale)
{
    const std::lock_guard lock(keeping);
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [&](const KeptText& each) { return each.scale == scale && each.text == text; });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return kept.front().mask;
    }
    // "end" at the usual size is carried as its pixels: FreeType and its
    // memory are taken only for other text or sizes.
    auto mask = text == "end" && pixelsPerEm * scale == endLettersPixelsPerEm
                    ? std::make_shared<const glyphs::TextMask>(endLetters())
                    : carriedLetters(text, scale);
    if (kept.size() == mostKept)
        kept.pop_back();
    kept.insert(kept.begin(), KeptText{std::string(text), scale, mask});
    return mask;
}

} // namespace canvas
