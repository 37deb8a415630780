#pragma once

#include "dirtytiles.h"
#include "windowcolours.h"

#include "orbit/drawingsurface.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QRegion>

// The picture a run draws, kept in an image of our own so that it survives
// the window being covered, minimised or resized. Twips are mapped to pixels
// at 15 to one; `origin` is the pixel where twips (0, 0) lie.
class canvasimage : public orbit::drawingsurface {
public:
    static constexpr int twipsperpixel = 15;

    canvasimage(QSize size, QPoint origin, QColor foreground, QFont font);

    void drawline(float x1, float y1, float x2, float y2, orbit::colour c) override;
    void drawpoint(float x, float y, orbit::colour c) override;
    void drawpoint(float x, float y) override;
    void printtext(std::string_view text) override;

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
    void plot(float x, float y, QRgb rgb);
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
