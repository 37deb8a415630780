#pragma once

#include "canvas/canvasimage.h"

#include "orbit/drawingsurface.h"

#include <QColor>
#include <QImage>

#include <string>
#include <string_view>

namespace render {

// A canvas for a thread of its own, with the text held back: drawing text
// wants the fonts, which another thread loads meanwhile. "end" is drawn
// last, so drawing it after the orbit gives the same pixels.
class textheldback {
public:
    explicit textheldback(canvas::canvasimage& picture) : picture(picture) {}

    void drawline(float x1, float y1, float x2, float y2, orbit::colour c) { picture.drawline(x1, y1, x2, y2, c); }
    void drawpoint(float x, float y, orbit::colour c) { picture.drawpoint(x, y, c); }
    void drawpoint(float x, float y) { picture.drawpoint(x, y); }
    void printtext(std::string_view text) { heldback = text; }

    // The text held back, drawn now.
    void printheldback()
    {
        if (!heldback.empty())
            picture.printtext(heldback);
    }

private:
    canvas::canvasimage& picture;
    std::string heldback;
};

static_assert(orbit::drawingsurface<textheldback>);

// The background's black, which nothing drawn is, in `colour`; where that
// is transparent, the picture takes an alpha channel, in place.
void recolourbackground(QImage& picture, const QColor& colour);

// The finished picture at 16 bits a channel, its shades yet to be placed
// finely. Throws orbit::runtimefault where it cannot be had.
QImage sixteenbits(const QImage& painted);

} // namespace render
