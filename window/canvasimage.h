#pragma once

#include "dirtytiles.h"
#include "windowcolours.h"

#include "orbit/colour.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <cmath>
#include <string_view>

// The picture a run draws, kept in an image of our own so that it survives
// the window being covered, minimised or resized. Twips are mapped to pixels
// at 15 to one; `origin` is the pixel where twips (0, 0) lie. A run draws
// on it as its orbit::drawingsurface.
class canvasimage {
public:
    static constexpr int twipsperpixel = 15;

    canvasimage(QSize size, QPoint origin, QColor foreground, QFont font);

    void drawline(float x1, float y1, float x2, float y2, orbit::colour c);
    void drawpoint(float x, float y, orbit::colour c) { plot(x, y, qRgb(c.red, c.green, c.blue)); }
    void drawpoint(float x, float y) { plot(x, y, foreground.rgb()); }
    void printtext(std::string_view text);

    // Erases everything to the window's background and moves the position
    // to (0, 0).
    void clearsurface();

    // The picture as drawn so far; copy() it to keep it as it is now.
    const QImage& image() const { return picture; }
    // The pixel that twips (x, y) fall on.
    QPoint pixelat(float x, float y) const;
    // The pixels changed since the last call.
    QRegion takedirty() { return dirty.take(); }

private:
    // Past this many twips a point is off any canvas; below it the
    // arithmetic stays in int.
    static constexpr float fartwips = 1e7f;
    static constexpr int farpixel = 1 << 20;

    // floor(twips / 15), in integers: floor(floor(t) / 15) is the same
    // number. Shifted by 2^20 pixels the quotient is never negative, and an
    // unsigned division by a constant is a multiplication.
    static int topixel(float twips, int originpixel)
    {
        if (!(std::abs(twips) < fartwips)) [[unlikely]] // also NaN
            return twips > 0 ? farpixel : -farpixel;
        int whole = int(twips);
        whole -= float(whole) > twips;
        constexpr unsigned perpixel = twipsperpixel;
        return int((unsigned(whole) + perpixel * farpixel) / perpixel) - farpixel + originpixel;
    }

    // Written straight into the image's memory: a run sets two million of
    // these, so this is compiled into the run itself.
    void plot(float x, float y, QRgb rgb)
    {
        const int px = topixel(x, origin.x());
        const int py = topixel(y, origin.y());
        currentx = x;
        currenty = y;
        // One unsigned comparison each catches both sides.
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            return;
        pixels[py * pixelsperline + px] = rgb;
        dirty.mark(px, py);
    }

    void ownpixels();

    QImage picture;
    QRgb* pixels = nullptr;
    int pixelsperline;
    int width;
    int height;
    QPoint origin;
    QColor foreground;
    QFont font;
    float currentx = 0;
    float currenty = 0;
    dirtytiles dirty;
};
