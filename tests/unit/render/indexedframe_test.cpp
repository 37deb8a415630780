#include "render/framemaker.h"
#include "render/indexedframe.h"
#include "render/keptstates.h"

#include "shading/colourmaps.h"

#include "renderedpicture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A frame made as palette indices is the frame maker's picture, pixel for
// pixel: each packed index names the picture's colour, the colours come in
// the order they first appear row by row (as a palette PNG of the picture
// holds them), and the bits past the last pixel of a row are 0. Among the
// cases, backgrounds of the axes' and the points' own colours, which then
// share their place in the palette.
TEST(IndexedFrame, IsTheFrameMakersPictureInItsPalettesOrder)
{
    render::RenderRequest magma{.steps = 200'000, .skip = 1000, .rho = 90, .density = true};
    magma.style.colours = shading::colourMapNamed("magma");
    magma.style.shade = shading::Shading::EqHist;
    render::RenderRequest grey{.steps = 200'000, .skip = 1000, .theta = 40, .density = true,
                               .background = render::Background::rgb(0x20, 0x30, 0x40)};
    grey.style.colours = shading::colourMapNamed("grey");
    const std::vector<render::RenderRequest> cases{
        {.steps = 200'000, .skip = 1000},
        {.steps = 200'000, .skip = 1000, .theta = 30, .plain = true},
        {.steps = 150'000, .skip = 1000, .phi = 20, .density = true},
        magma,
        grey,
        {.steps = 200'000, .skip = 1000, .background = render::Background::rgb(50, 210, 0)},
        {.steps = 200'000, .skip = 1000, .plain = true, .background = render::Background::rgb(250, 0, 0)},
        {.steps = 200'000, .skip = 1000, .scale = 0.7, .size = {97, 61}, .pan = {13, -40}, .density = true},
        {.steps = 200'000, .skip = 1000, .theta = 10, .scale = 2.5, .size = {333, 201}, .pan = {-300, 50}},
        // The vertical axis down the first column: the background is not
        // the first colour, and the bits past a row's last pixel are not
        // its index.
        {.steps = 200'000, .skip = 1000, .size = {333, 201}, .pan = {-207, 0}},
    };
    render::KeptStates kept(200'000, 1000);
    kept.walkTo(200'000, [](std::int64_t) {});
    render::FrameMaker maker(1);
    render::IndexedFrame frame(std::make_shared<render::FrameMarksCache>());
    for (std::size_t which = 0; which < cases.size(); ++which) {
        const render::RenderRequest& request = cases[which];
        ASSERT_TRUE(render::IndexedFrame::suits(request));
        const QImage picture = testpicture::qImage(maker.frame(request, kept));
        ASSERT_TRUE(frame.make(request, kept));
        ASSERT_EQ(testpicture::qSize(frame.size()), picture.size());
        const std::vector<QRgb>& colours = frame.colours();
        const int bits = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
        const int width = picture.width();
        std::vector<std::uint8_t> row(std::size_t((width * bits + 7) / 8));
        std::vector<QRgb> seen;
        int wrong = 0;
        for (int y = 0; y < picture.height(); ++y) {
            frame.packRow(y, bits, row.data());
            for (int x = 0; x < width; ++x) {
                const int bit = x * bits;
                const unsigned index = (row[std::size_t(bit / 8)] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                const QRgb colour = picture.pixel(x, y) | 0xff000000u;
                if (std::find(seen.begin(), seen.end(), colour) == seen.end())
                    seen.push_back(colour);
                wrong += index >= colours.size() || colours[index] != colour;
            }
            if (const int used = (width * bits) % 8) {
                EXPECT_EQ(row.back() & (0xffu >> used), 0u) << "case " << which << ", row " << y;
            }
        }
        EXPECT_EQ(wrong, 0) << "case " << which;
        EXPECT_EQ(colours, seen) << "case " << which;
    }
}

} // namespace
