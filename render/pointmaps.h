#pragma once

#include "shading/densitymap.h"
#include "finishing.h"
#include "shading/meanmap.h"
#include "shading/pointchunk.h"
#include "request.h"
#include "shading/visitedpixels.h"

#include "canvas/pixelgrid.h"

#include "picture/geometry.h"

#include <optional>

namespace canvas {
class CanvasImage;
}

namespace render {

// The one map that a picture's points are taken into, as the picture
// shows them: the values they carry (a density picture coloured by depth
// or time), their visits (coloured by visits), or the pixels they fall on
// (a plain picture).
struct PointMaps {
    // Throws orbitplot::OutOfMemory where the map cannot be had. Relayed,
    // points added one at a time are taken on a thread of the map's own.
    PointMaps(const RenderRequest& request, picture::Size size, canvas::PixelGrid grid, bool relayed);

    // Unrelayed, ready for another picture's points, as if made anew for
    // `request`, `size` and `grid`: its memory kept where the map it needs
    // is the one it has, of that size.
    void restart(const RenderRequest& request, picture::Size size, canvas::PixelGrid grid);

    // Each of a chunk's points, on this thread.
    void addAll(const shading::PointChunk& chunk)
    {
        if (means)
            means->addAll(chunk);
        else if (visits)
            visits->addAll(chunk);
        else
            marks->addAll(chunk.at);
    }

    // Each of a chunk's pixels, on this thread: a plain picture's or one
    // shaded by visits.
    void addCells(const shading::CellChunk& chunk)
    {
        if (visits)
            visits->addCells(chunk);
        else
            marks->addCells(chunk);
    }

    // The points painted onto `picture` as `request` shows them, a strip's
    // shades taken from the whole picture's where given.
    void paintOnto(canvas::CanvasImage& picture, const RenderRequest& request, const shading::VisitTally* wholeVisits = nullptr,
                   const shading::MeanRange* wholeMeans = nullptr);

    // What finishing the picture takes from the map.
    ShadedFrom shaded(const shading::VisitTally* wholeVisits = nullptr, const shading::MeanRange* wholeMeans = nullptr) const
    {
        return {.visits = visits ? &*visits : nullptr,
                .means = means ? &*means : nullptr,
                .wholeVisits = wholeVisits,
                .wholeMeans = wholeMeans};
    }

    std::optional<shading::MeanMap> means;
    std::optional<shading::DensityMap> visits;
    std::optional<shading::VisitedPixels> marks;
    picture::Size extent;
};

} // namespace render
