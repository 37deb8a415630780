#pragma once

#include "dirtytiles.h"
#include "pixelgrid.h"
#include "windowcolours.h"

#include "orbit/colour.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>
#include <cstdint>
#include <string_view>

// The picture a run draws, kept in an image of our own so that it survives
// the window being covered, minimised or resized. Twips are mapped to pixels
// at 15 to `scale` (one at 96 dots per inch); `origin` is the pixel where
// twips (0, 0) lie. Lines stay one pixel wide at any scale, and text grows
// with it. A run draws on it as its orbit::drawingsurface.
class canvasimage {
public:
    static constexpr int twipsperpixel = pixelgrid::twipsperpixel;

    // Throws orbit::runtimefault when the image cannot be had.
    canvasimage(QSize size, QPoint origin, QColor foreground, QFont font, double scale = 1);

    void drawline(float x1, float y1, float x2, float y2, orbit::colour c);
    void drawpoint(float x, float y, orbit::colour c) { plot(x, y, qRgb(c.red, c.green, c.blue)); }
    void drawpoint(float x, float y) { plot(x, y, foreground.rgb()); }
    void printtext(std::string_view text);
    // Loads the font that printtext draws with, ahead of it. Touches
    // nothing else: it may run while another thread draws on the canvas.
    void loadfont() const;

    // Erases everything to the window's background and moves the position
    // to (0, 0).
    void clearsurface();

    // This picture at another scale, in an image of `size`: what is drawn
    // is stretched to fit, and the drawing position is kept.
    canvasimage rescaled(QSize size, double scale) const;

    // The picture as drawn so far; copy() it to keep it as it is now.
    const QImage& image() const
    {
        writepoints();
        return picture;
    }
    // The pixel that twips (x, y) fall on.
    QPoint pixelat(float x, float y) const { return grid.pixelat(x, y); }
    const pixelgrid& pixels() const { return grid; }
    // Sets the pixel (x, y), if it lies inside, to a colour of the caller's.
    void setpixel(int x, int y, QRgb rgb);
    // The pixels changed since the last call.
    QRegion takedirty()
    {
        writepoints();
        return dirty.take();
    }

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

    // Writes the noted points into the image, and marks their tiles.
    void writepoints() const;
    void ownpixels() const;

    struct notedpoint {
        float x; // twips
        float y;
    };
    static constexpr int pendinglimit = 1024;

    mutable QImage picture;
    // A pixel as written here: not an int, so that a store of one does not
    // make a run read its counters and the canvas's sizes afresh.
    enum class pixel : QRgb {};
    mutable pixel* bits = nullptr;
    mutable std::array<notedpoint, pendinglimit> pending;
    mutable int pendingcount = 0;
    QRgb pendingcolour = 0;
    int pixelsperline;
    int width;
    int height;
    pixelgrid grid;
    QColor foreground;
    QFont font;
    float currentx = 0;
    float currenty = 0;
    mutable dirtytiles dirty;
};
