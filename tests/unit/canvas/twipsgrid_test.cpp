#include "canvas/pixelgrid.h"
#include "canvas/twipsgrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// The grid without Qt's points puts every twips on the pixel the canvas's
// own grid does: near and far, either side of nought, between pixels and
// on their edges, no number at all, at every scale a picture is drawn at.
TEST(TwipsGrid, PutsEveryTwipsOnThePixelGridDoes)
{
    std::vector<float> twips{0,    -0.0f, 14.99f, 15,     29.9f, -0.01f, -15,         -15.01f, 7.5f, 7.49f,
                             -7.5f, 10,   9.99f,  151,    -151,  1e30f,  -1e30f,      INFINITY, -INFINITY, NAN,
                             15.0f * 1048576 - 1, 15.0f * 1048576, -15.0f * 1048576, 15.0f * (1 << 21)};
    // And a spread of others, the same every run.
    std::uint32_t state = 12345;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        twips.push_back((float(state >> 8) / float(1 << 24) - 0.5f) * 60000.0f);
    }
    for (const double scale : {1.0, 2.0, 1.5, 0.7, 7.5, 0.25})
        for (const float t : twips) {
            const canvas::PixelGrid grid(QPoint(3, 40), scale);
            const canvas::TwipsGrid plain(3, 40, scale);
            EXPECT_EQ(plain.pixelX(t), grid.pixelX(t)) << t << " at " << scale;
            EXPECT_EQ(plain.pixelY(t), grid.pixelY(t)) << t << " at " << scale;
        }
}

} // namespace
