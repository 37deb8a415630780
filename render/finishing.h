#pragma once

#include "canvas/canvasimage.h"

#include "orbit/drawingsurface.h"

#include "picture/image.h"


#include <string>
#include <string_view>

namespace shading {
class DensityMap;
class MeanMap;
struct MeanRange;
struct VisitTally;
}

namespace render {

// A canvas with the text held back until the picture's points are on it
// (a density's counts are painted after the walk). "end" is drawn last, so
// drawing it after the orbit gives the same pixels.
class TextHeldBack {
public:
    explicit TextHeldBack(canvas::CanvasImage& target) : m_picture(target) {}

    void drawline(float x1, float y1, float x2, float y2, orbit::Colour c) { m_picture.drawline(x1, y1, x2, y2, c); }
    void drawpoint(float x, float y, orbit::Colour c) { m_picture.drawpoint(x, y, c); }
    void drawpoint(float x, float y) { m_picture.drawpoint(x, y); }
    void printtext(std::string_view text) { m_heldBack = text; }

    // The text held back, drawn now.
    void printHeldBack()
    {
        if (!m_heldBack.empty())
            m_picture.printtext(m_heldBack);
    }

private:
    canvas::CanvasImage& m_picture;
    std::string m_heldBack;
};

static_assert(orbit::DrawingSurface<TextHeldBack>);

struct RenderRequest;

// The letters of "end" for pictures of `request` rasterised now, where its
// scale is its own (not fitted), so that they are had before the memory of
// its walk and its pictures: no font work meets a shortage midway. A
// fitted picture's are had once its scale is found, before its picture.
void readyText(const RenderRequest& request);

// The maps a picture was shaded from, where it was: its visits or its
// means, and for one strip of a picture, what its shades took from the
// whole picture's.
struct ShadedFrom {
    const shading::DensityMap* visits = nullptr;
    const shading::MeanMap* means = nullptr;
    const shading::VisitTally* wholeVisits = nullptr;
    const shading::MeanRange* wholeMeans = nullptr;
};

// The painted picture (taken from its canvas, so that this writes into
// the one copy of its pixels) finished as every picture is: the background
// put in, and at 16 bits a channel where asked for, each shade then at its
// very place in the map. Throws orbitplot::OutOfMemory where the 16-bit
// picture cannot be had.
picture::Image finishPicture(picture::Image painted, const RenderRequest& request, const ShadedFrom& maps);

} // namespace render
