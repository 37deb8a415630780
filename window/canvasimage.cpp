#include "canvasimage.h"

#include <QPainter>

#include <cmath>

namespace {

// Past this many twips a point is off any canvas; below it the arithmetic
// stays in int.
constexpr float fartwips = 1e7f;
constexpr int farpixel = 1 << 20;

// floor(twips / 15), in integers: floor(floor(t) / 15) is the same number.
// Shifted by 2^20 pixels the quotient is never negative, and an unsigned
// division by a constant is a multiplication.
inline int topixel(float twips, int originpixel)
{
    if (!(std::abs(twips) < fartwips)) [[unlikely]] // also NaN
        return twips > 0 ? farpixel : -farpixel;
    int whole = int(twips);
    whole -= float(whole) > twips;
    constexpr unsigned perpixel = canvasimage::twipsperpixel;
    return int((unsigned(whole) + perpixel * farpixel) / perpixel) - farpixel + originpixel;
}

QRgb torgb(orbit::colour c)
{
    return qRgb(c.red, c.green, c.blue);
}

} // namespace

canvasimage::canvasimage(QSize size, QPoint origin, QColor foreground, QFont font)
    : picture(size, QImage::Format_RGB32), pixelsperline(int(picture.bytesPerLine() / sizeof(QRgb))),
      width(picture.width()), height(picture.height()), origin(origin), foreground(foreground),
      font(std::move(font)), dirty(size)
{
    // Unsmoothed text, like the single-pixel points: drawing "end" twice in
    // one place gives the same pixels as drawing it once.
    this->font.setStyleStrategy(QFont::NoAntialias);
    clearsurface();
    takedirty();
}

QPoint canvasimage::pixelat(float x, float y) const
{
    return {topixel(x, origin.x()), topixel(y, origin.y())};
}

void canvasimage::drawline(float x1, float y1, float x2, float y2, orbit::colour c)
{
    const QPoint from = pixelat(x1, y1);
    const QPoint to = pixelat(x2, y2);
    {
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(torgb(c)), 1));
        painter.drawLine(from, to);
    }
    ownpixels();
    dirty.mark(QRect(from, to).normalized());
    currentx = x2;
    currenty = y2;
}

// Written straight into the image's memory: a run sets two million of these.
inline void canvasimage::plot(float x, float y, QRgb rgb)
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

void canvasimage::drawpoint(float x, float y, orbit::colour c)
{
    plot(x, y, torgb(c));
}

void canvasimage::drawpoint(float x, float y)
{
    plot(x, y, foreground.rgb());
}

void canvasimage::printtext(std::string_view text)
{
    const QPoint at = pixelat(currentx, currenty);
    const QString words = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QRect drawn;
    {
        QPainter painter(&picture);
        painter.setFont(font);
        painter.setPen(foreground);
        painter.drawText(QRect(at, QSize(1, 1)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, words, &drawn);
    }
    ownpixels();
    dirty.mark(drawn);
}

void canvasimage::clearsurface()
{
    picture.fill(windowbackground);
    ownpixels();
    currentx = 0;
    currenty = 0;
    dirty.mark(picture.rect());
}

// fill() and QPainter give the image a buffer of its own when a copy of it
// shares the old one; the pixels must then be written there.
void canvasimage::ownpixels()
{
    pixels = reinterpret_cast<QRgb*>(picture.bits());
}
