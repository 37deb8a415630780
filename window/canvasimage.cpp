#include "canvasimage.h"

#include "orbit/drawingsurface.h"

#include <QPainter>

static_assert(orbit::drawingsurface<canvasimage>);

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
        painter.setPen(QPen(QColor(c.red, c.green, c.blue), 1));
        painter.drawLine(from, to);
    }
    ownpixels();
    dirty.mark(QRect(from, to).normalized());
    currentx = x2;
    currenty = y2;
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
