#pragma once

#include "colourmaps.h"
#include "pixelcells.h"
#include "pointchunk.h"

#include "canvas/pixelgrid.h"

#include "parallel/blockrelay.h"

#include "orbit/view.h"

#include "picture/geometry.h"
#include "picture/image.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

namespace canvas {
class CanvasImage;
}

namespace shading {

// The least and the largest mean of a picture's pixels.
struct MeanRange {
    double least = 0;
    double most = 0;
};

// A point of the orbit and a value it carries: its depth, or its step.
struct ValuedPoint {
    orbit::TwipsPoint at;
    double value;
};

// The mean of a value over the visits of each pixel of a picture: a
// picture coloured by depth or by time shows, at each pixel the orbit
// visits, where its visits lie on average. As with the density map, the
// walk only notes its points, and a thread of the map's own finds each
// one's pixel and adds its value.
class MeanMap {
public:
    // Throws orbitplot::OutOfMemory when the sums cannot be had. Unrelayed,
    // the map sums on the thread that adds.
    MeanMap(picture::Size size, canvas::PixelGrid grid, bool relayed = true);

    void add(orbit::TwipsPoint at, double value) { m_points.add({at, value}); }
    // Each of a chunk's points on this thread, with the value it carries.
    void addAll(const PointChunk& chunk);

    // Every pixel unvisited again, the points from now on placed by
    // `grid`: as made anew, its memory kept.
    void restart(canvas::PixelGrid grid)
    {
        m_points.takeAll();
        m_grid = grid;
        std::fill(m_counts.begin(), m_counts.end(), 0);
        std::fill(m_sums.begin(), m_sums.end(), 0.0);
    }

    // Paints every visited pixel through `colours`, from the least mean of
    // the picture (0) to the largest (1), each place t as t^(1 / gamma).
    // Where this map holds one strip of a picture, `whole` is the range
    // of the whole picture's means.
    void paintOnto(canvas::CanvasImage& picture, const ColourMap& colours, double gamma,
                   const MeanRange* whole = nullptr);

    // As DensityMap::refine says, for the means.
    void refine(const picture::Image& painted, picture::Image& fine, const ColourMap& colours, double gamma,
                const MeanRange* whole = nullptr) const;

    // The range of this map's means, once all are summed; none where no
    // pixel is visited.
    std::optional<MeanRange> range();

private:
    void sum(std::span<const ValuedPoint> noted);

    // Where each visited pixel's mean lies between the least and the
    // largest, gamma applied; for(cell, place) is told of each.
    template <class Visitor>
    void places(double gamma, const MeanRange* whole, Visitor&& each) const;

    std::optional<MeanRange> ownRange() const;

    int m_width;
    int m_height;
    canvas::PixelGrid m_grid;
    ZeroCells<std::uint32_t> m_counts;
    ZeroCells<double> m_sums;
    parallel::BlockRelay<ValuedPoint> m_points; // last: it sums into all of the above
};

} // namespace shading
