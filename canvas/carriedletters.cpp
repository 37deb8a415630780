#include "carriedletters.h"

#include <algorithm>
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

} // namespace

std::shared_ptr<const glyphs::TextMask> carriedText(std::string_view text, double scale)
{
    const std::lock_guard lock(keeping);
    const auto found = std::find_if(kept.begin(), kept.end(),
                                    [&](const KeptText& each) { return each.scale == scale && each.text == text; });
    if (found != kept.end()) {
        std::rotate(kept.begin(), found, found + 1);
        return kept.front().mask;
    }
    auto mask = std::make_shared<const glyphs::TextMask>(glyphs::rasterise(text, pixelsPerEm * scale));
    if (kept.size() == mostKept)
        kept.pop_back();
    kept.insert(kept.begin(), KeptText{std::string(text), scale, mask});
    return mask;
}

} // namespace canvas
