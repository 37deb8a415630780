#pragma once

#include "dirtytiles.h"
#include "pixelgrid.h"

#include "orbit/colour.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace canvas {

// The picture a run draws, kept in an image of our own so that it survives
// the window being covered, minimised or resized. Twips are mapped to pixels
// at 15 to `scale` (one at 96 dots per inch); `origin` is the pixel where
// twips (0, 0) lie. Lines stay one pixel wide at any scale, and text grows
// with it. A run draws on it as its orbit::drawingsurface.
class canvasimage {
public:
    static constexpr int twipsperpixel = pixelgrid::twipsperpixel;

    // Throws orbitplot::OutOfMemory when the image cannot be had.
    canvasimage(QSize size, QPoint origin, QColor foreground, QFont font, double scale = 1);
    // The same, its text drawn from the program's own letters
    // (carriedletters.h) rather than from a font.
    canvasimage(QSize size, QPoint origin, QColor foreground, double scale = 1);

    void drawline(float x1, float y1, float x2, float y2, orbit::colour c);
    void drawpoint(float x, float y, orbit::colour c) { plot(x, y, qRgb(c.red, c.green, c.blue)); }
    void drawpoint(float x, float y) { plot(x, y, foreground.rgb()); }
    void printtext(std::string_view text);

    // Erases everything to the background and moves the position to (0, 0).
    void clearsurface();

    // Sets pixels to colours of the caller's: paint(set) calls
    // set(x, y, rgb) for each pixel it colours; one outside is left alone.
    template <class painter>
    void setpixels(painter&& paint)
    {
        edit([&] {
            paint([this](int x, int y, QRgb rgb) {
                if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height))
                    return;
                bits[y * pixelsperline + x] = pixel(rgb);
                dirty.mark(x, y);
            });
        });
    }

    // This picture at another scale, in an image of `size`: what is drawn
    // is stretched to fit, and the drawing position is kept.
    canvasimage rescaled(QSize size, double scale);

    // The picture as drawn so far; copy() it to keep it as it is now.
    // The picture, the canvas's own, to be kept once the canvas is done
    // with: nothing is drawn on it after.
    QImage takeimage() &&
    {
        writepoints();
        return std::move(picture);
    }

    const QImage& image()
    {
        writepoints();
        return picture;
    }
    // The pixels changed since the last call.
    QRegion takedirty()
    {
        writepoints();
        return dirty.take();
    }
    // The pixel that twips (x, y) fall on.
    QPoint pixelat(float x, float y) const { return pixels.pixelat(x, y); }
    const pixelgrid& grid() const { return pixels; }

private:
    // A run sets two million of these, so this is compiled into the run
    // itself, and does as little as it can there: the point is only noted,
    // in a small buffer that stays in the processor's nearest cache. Where
    // it falls, and the store into the image itself, are done for a
    // thousand points at a time, before anything else draws on the image
    // or reads it: done at every step, inside the run, they made it a
    // quarter slower.
    void plot(float x, float y, QRgb rgb)
    {
        currentx = x;
        currenty = y;
        if (pendingcount == pendinglimit || rgb != pendingcolour) [[unlikely]] {
            writepoints();
            pendingcolour = rgb;
        }
        pending[pendingcount++] = {x, y};
    }

    // Every drawing but a point's goes through here, so that none can
    // forget the picture's two rules: the points noted so far are written
    // first, since what is drawn after them lies over them; and `bits` is
    // fetched afresh around the drawing, since drawing on a picture whose
    // copy is shared gives it a buffer of its own.
    template <class drawing>
    void edit(drawing&& draw)
    {
        writepoints();
        ownbuffer();
        draw();
        ownbuffer();
    }

    // Writes the noted points into the image, and marks their tiles.
    void writepoints();
    void ownbuffer() { bits = reinterpret_cast<pixel*>(picture.bits()); }

    struct notedpoint {
        float x; // twips
        float y;
    };
    static constexpr int pendinglimit = 1024;

    QImage picture;
    // A pixel as written here: not an int, so that a store of one does not
    // make a run read its counters and the canvas's sizes afresh.
    enum class pixel : QRgb {};
    pixel* bits = nullptr;
    std::array<notedpoint, pendinglimit> pending;
    int pendingcount = 0;
    QRgb pendingcolour = 0;
    int pixelsperline;
    int width;
    int height;
    pixelgrid pixels;
    QColor foreground;
    std::optional<QFont> font; // none: the program's own letters
    float currentx = 0;
    float currenty = 0;
    dirtytiles dirty;
};

} // namespace canvas
