#include "canvasimage.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Past this many twips a point is off any canvas; below it the arithmetic
// stays in int.
constexpr float fartwips = 1e7f;
constexpr int farpixel = 1 << 20;

// floor(twips / 15), in integers: floor(floor(t) / 15) is the same number,
// and much cheaper than the floating-point floor.
int topixel(float twips, int originpixel)
{
    if (!(std::abs(twips) < fartwips)) // also NaN
        return twips > 0 ? farpixel : -farpixel;
    int whole = int(twips);
    whole -= whole > twips;
    constexpr int perpixel = int(canvasimage::twipsperpixel);
    int pixel = whole / perpixel;
    pixel -= pixel * perpixel > whole;
    return pixel + originpixel;
}

QRgb torgb(orbit::colour c)
{
    return qRgb(c.red, c.green, c.blue);
}

} // namespace

canvasimage::canvasimage(QSize size, QPoint origin, QColor foreground, QFont font)
    : picture(size, QImage::Format_RGB32), pixels(reinterpret_cast<QRgb*>(picture.bits())),
      pixelsperline(int(picture.bytesPerLine() / sizeof(QRgb))), width(picture.width()), height(picture.height()),
      origin(origin), foreground(foreground), font(std::move(font)), dirty(size)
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
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(torgb(c)), 1));
    painter.drawLine(from, to);
    dirty.mark(QRect(from, to).normalized());
    currentx = x2;
    currenty = y2;
}

void canvasimage::drawpoint(float x, float y, orbit::colour c)
{
    setpixel(pixelat(x, y), torgb(c));
    currentx = x;
    currenty = y;
}

void canvasimage::drawpoint(float x, float y)
{
    setpixel(pixelat(x, y), foreground.rgb());
    currentx = x;
    currenty = y;
}

void canvasimage::printtext(std::string_view text)
{
    const QPoint at = pixelat(currentx, currenty);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(foreground);
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip;
    const QString words = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QRect drawn;
    painter.drawText(QRect(at, QSize(1, 1)), flags, words, &drawn);
    dirty.mark(drawn);
}

void canvasimage::clearsurface()
{
    picture.fill(Qt::black);
    currentx = 0;
    currenty = 0;
    dirty.mark(picture.rect());
}

// Written straight into the image's memory: a run sets two million of these.
void canvasimage::setpixel(QPoint at, QRgb rgb)
{
    const int x = at.x();
    const int y = at.y();
    // One unsigned comparison each catches both sides.
    if (unsigned(x) >= unsigned(width) || unsigned(y) >= unsigned(height))
        return;
    pixels[y * pixelsperline + x] = rgb;
    dirty.mark(x, y);
}
