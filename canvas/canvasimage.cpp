#include "canvasimage.h"

#include "carriedletters.h"
#include "colours.h"
#include "largepageimage.h"

#include "orbit/drawingsurface.h"

#include "errors/errors.h"

#include <QPainter>

namespace canvas {

static_assert(orbit::drawingsurface<canvasimage>);

namespace {

QImage blankimage(QSize size)
{
    QImage image = largepageimage(size, QImage::Format_RGB32);
    if (image.isNull())
        throw orbitplot::OutOfMemory(QStringLiteral("for a picture of %1 x %2 pixels")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .toStdString(),
                                     std::size_t(size.width()) * std::size_t(size.height()) * sizeof(QRgb));
    return image;
}

// A painter that cannot paint (its paint engine could not be had) would
// leave the picture blank in silence.
void mustpaint(const QPainter& painter)
{
    if (!painter.isActive())
        throw orbitplot::Error("Run-time error: the picture cannot be drawn on");
}

// Unsmoothed text, like the single-pixel points: drawing "end" twice in one
// place gives the same pixels as drawing it once.
QFont textfont(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

canvasimage::canvasimage(QSize size, QPoint origin, QColor foregroundColour, QFont pictureFont, double scale)
    : picture(blankimage(size)), pixelsperline(int(picture.bytesPerLine() / sizeof(QRgb))),
      width(picture.width()), height(picture.height()), pixels(origin, scale), foreground(foregroundColour),
      font(textfont(pictureFont)), dirty(size)
{
    clearsurface();
    takedirty();
}

canvasimage::canvasimage(QSize size, QPoint origin, QColor foregroundColour, double scale)
    : picture(blankimage(size)), pixelsperline(int(picture.bytesPerLine() / sizeof(QRgb))),
      width(picture.width()), height(picture.height()), pixels(origin, scale), foreground(foregroundColour),
      dirty(size)
{
    clearsurface();
    takedirty();
}

void canvasimage::writepoints()
{
    if (pendingcount == 0)
        return;
    // A copy of the image taken since shares its pixels, and keeps them.
    if (!picture.isDetached())
        ownbuffer();
    const pixel colour = pixel(pendingcolour);
    // Consecutive points lie close together, mostly in one tile: a tile is
    // marked when the points move into it, not at every point.
    int lasttile = -1;
    for (int i = 0; i < pendingcount; ++i) {
        const int px = pixels.pixelx(pending[i].x);
        const int py = pixels.pixely(pending[i].y);
        // One unsigned comparison each catches both sides.
        if (unsigned(px) >= unsigned(width) || unsigned(py) >= unsigned(height))
            continue;
        bits[py * pixelsperline + px] = colour;
        if (const int tile = dirty.tileof(px, py); tile != lasttile) {
            dirty.marktile(tile);
            lasttile = tile;
        }
    }
    pendingcount = 0;
}

void canvasimage::drawline(float x1, float y1, float x2, float y2, orbit::colour c)
{
    const QPoint from = pixelat(x1, y1);
    const QPoint to = pixelat(x2, y2);
    edit([&] {
        QPainter painter(&picture);
        mustpaint(painter);
        painter.setPen(QPen(QColor(c.red, c.green, c.blue), 1));
        painter.drawLine(from, to);
    });
    dirty.mark(QRect(from, to).normalized());
    currentx = x2;
    currenty = y2;
}

void canvasimage::printtext(std::string_view text)
{
    const QPoint at = pixelat(currentx, currenty);
    const QString words = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QRect drawn;
    edit([&] {
        QPainter painter(&picture);
        mustpaint(painter);
        painter.translate(at);
        painter.scale(pixels.scale(), pixels.scale());
        if (font) {
            painter.setFont(*font);
            painter.setPen(foreground);
            painter.drawText(QRect(0, 0, 1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, words, &drawn);
            drawn = painter.transform().mapRect(drawn);
            return;
        }
        // Unsmoothed as a font's text is here, and drawn again half a
        // pixel higher, so that the thinnest stroke (the bar of the e)
        // covers a row of pixels wherever it falls.
        const QPainterPath letters = carriedText(text);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(letters, foreground);
        painter.fillPath(letters.translated(0, -0.5 / pixels.scale()), foreground);
        drawn = painter.transform().mapRect(letters.boundingRect()).toAlignedRect().adjusted(-1, -1, 1, 1);
    });
    dirty.mark(drawn);
}

void canvasimage::clearsurface()
{
    pendingcount = 0; // erased before they were ever written
    edit([&] { picture.fill(backgroundcolour); });
    currentx = 0;
    currenty = 0;
    dirty.mark(picture.rect());
}

canvasimage canvasimage::rescaled(QSize size, double scale)
{
    writepoints();
    canvasimage larger = font ? canvasimage(size, QPoint(0, 0), foreground, *font, scale)
                              : canvasimage(size, QPoint(0, 0), foreground, scale);
    larger.edit([&] {
        QPainter painter(&larger.picture);
        mustpaint(painter);
        const double factor = scale / pixels.scale();
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(picture.size()) * factor), picture);
    });
    larger.currentx = currentx;
    larger.currenty = currenty;
    larger.dirty.mark(larger.picture.rect());
    return larger;
}

} // namespace canvas
