/*
 * Lays out a map of one bit a pixel and paints the pixels whose bits are set.
 */
#include "visitedpixels.h"

#include "pixelcells.h"

#include "canvas/canvasimage.h"

#include <bit>

namespace shading {

// A line is rounded up to whole words, so 65 pixels take two.
VisitedPixels::VisitedPixels(picture::Size size, canvas::PixelGrid pixelGrid, bool relayed)
    : m_width(size.width()), m_height(size.height()), m_wordsPerLine((size.width() + 63) / 64), m_grid(pixelGrid),
      m_words(pixelCells<std::uint64_t>(picture::Size(m_wordsPerLine, size.height()))),
      m_points([this](std::span<const orbit::TwipsPoint> noted) { mark(noted); }, relayed)
{
}

void VisitedPixels::paintOnto(canvas::CanvasImage& picture, orbit::Colour c)
{
    // Points still in the relay have to be marked before the bits are read.
    m_points.takeAll();
    const picture::Rgb rgb = picture::rgb(c.red, c.green, c.blue);
    picture.setPixels([&](auto&& set) {
        for (int y = 0; y < m_height; ++y) {
            const std::uint64_t* line = m_words.data() + std::size_t(y) * std::size_t(m_wordsPerLine);
            // Clearing the lowest set bit at each step visits only the set ones.
            for (int word = 0; word < m_wordsPerLine; ++word)
                for (std::uint64_t bits = line[word]; bits != 0; bits &= bits - 1)
                    set(word * 64 + std::countr_zero(bits), y, rgb);
        }
    });
}

} // namespace shading
