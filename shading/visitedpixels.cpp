#include "visitedpixels.h"

#include "pixelcells.h"

#include "canvas/canvasimage.h"

#include <bit>

namespace shading {

visitedpixels::visitedpixels(QSize size, canvas::PixelGrid pixelGrid, bool relayed)
    : width(size.width()), height(size.height()), wordsperline((size.width() + 63) / 64), grid(pixelGrid),
      words(pixelcells<std::uint64_t>(QSize(wordsperline, size.height()))),
      points([this](std::span<const orbit::twipspoint> noted) { mark(noted); }, relayed)
{
}

void visitedpixels::paintonto(canvas::CanvasImage& picture, orbit::colour c)
{
    points.takeAll();
    const QRgb rgb = qRgb(c.red, c.green, c.blue);
    picture.setPixels([&](auto&& set) {
        for (int y = 0; y < height; ++y) {
            const std::uint64_t* line = words.data() + std::size_t(y) * std::size_t(wordsperline);
            for (int word = 0; word < wordsperline; ++word)
                for (std::uint64_t bits = line[word]; bits != 0; bits &= bits - 1)
                    set(word * 64 + std::countr_zero(bits), y, rgb);
        }
    });
}

} // namespace shading
