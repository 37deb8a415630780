#include "canvasimage.h"

#include "carriedletters.h"
#include "colours.h"
#include "largepageimage.h"

#include "orbit/drawingsurface.h"
#include "orbit/plotrun.h"

#include "errors/errors.h"

#include <QPainter>

#include <utility>

namespace canvas {

static_assert(orbit::DrawingSurface<CanvasImage>);

namespace {

QImage blankImage(QSize size)
{
    QImage image = largePageImage(size, QImage::Format_RGB32);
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
void mustPaint(const QPainter& painter)
{
    if (!painter.isActive())
        throw orbitplot::Error("Run-time error: the picture cannot be drawn on");
}

// Unsmoothed text, like the single-pixel points: drawing "end" twice in one
// place gives the same pixels as drawing it once.
QFont textFont(QFont font)
{
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

} // namespace

CanvasImage::CanvasImage(QSize size, QPoint origin, QColor foreground, QFont pictureFont, double scale)
    : m_picture(blankImage(size)), m_pixelsPerLine(int(m_picture.bytesPerLine() / sizeof(QRgb))),
      m_width(m_picture.width()), m_height(m_picture.height()), m_pixels(origin, scale), m_foreground(foreground),
      m_font(textFont(pictureFont)), m_dirty(size)
{
    clearSurface();
    takeDirty();
}

CanvasImage::CanvasImage(QSize size, QPoint origin, QColor foreground, double scale)
    : m_letters(carriedText(orbit::endText, scale)), m_picture(blankImage(size)),
      m_pixelsPerLine(int(m_picture.bytesPerLine() / sizeof(QRgb))), m_width(m_picture.width()),
      m_height(m_picture.height()), m_pixels(origin, scale), m_foreground(foreground), m_dirty(size)
{
    clearSurface();
    takeDirty();
}

CanvasImage::CanvasImage(QImage target, QPoint origin, QColor foreground, double scale)
    : m_letters(carriedText(orbit::endText, scale)), m_picture(std::move(target)), m_pixelsPerLine(int(m_picture.bytesPerLine() / sizeof(QRgb))),
      m_width(m_picture.width()), m_height(m_picture.height()), m_pixels(origin, scale), m_foreground(foreground),
      m_dirty(m_picture.size())
{
    clearSurface();
    takeDirty();
}

void CanvasImage::writePoints()
{
    if (m_pendingCount == 0)
        return;
    // A copy of the image taken since shares its pixels, and keeps them.
    if (!m_picture.isDetached())
        ownBuffer();
    const Pixel colour = Pixel(m_pendingColour);
    // Consecutive points lie close together, mostly in one tile: a tile is
    // marked when the points move into it, not at every point.
    int lastTile = -1;
    for (int i = 0; i < m_pendingCount; ++i) {
        const int px = m_pixels.pixelX(m_pending[i].x);
        const int py = m_pixels.pixelY(m_pending[i].y);
        // One unsigned comparison each catches both sides.
        if (unsigned(px) >= unsigned(m_width) || unsigned(py) >= unsigned(m_height))
            continue;
        m_bits[py * m_pixelsPerLine + px] = colour;
        if (const int tile = m_dirty.tileOf(px, py); tile != lastTile) {
            m_dirty.markTile(tile);
            lastTile = tile;
        }
    }
    m_pendingCount = 0;
}

void CanvasImage::drawline(float x1, float y1, float x2, float y2, orbit::Colour c)
{
    const QPoint from = pixelAt(x1, y1);
    const QPoint to = pixelAt(x2, y2);
    edit([&] {
        QPainter painter(&m_picture);
        mustPaint(painter);
        painter.setPen(QPen(QColor(c.red, c.green, c.blue), 1));
        painter.drawLine(from, to);
    });
    m_dirty.mark(QRect(from, to).normalized());
    m_currentX = x2;
    m_currentY = y2;
}

void CanvasImage::printtext(std::string_view text)
{
    const QPoint at = pixelAt(m_currentX, m_currentY);
    if (m_font) {
        const QString words = QString::fromUtf8(text.data(), qsizetype(text.size()));
        QRect drawn;
        edit([&] {
            QPainter painter(&m_picture);
            mustPaint(painter);
            painter.translate(at);
            painter.scale(m_pixels.scale(), m_pixels.scale());
            painter.setFont(*m_font);
            painter.setPen(m_foreground);
            painter.drawText(QRect(0, 0, 1, 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, words, &drawn);
            drawn = painter.transform().mapRect(drawn);
        });
        m_dirty.mark(drawn);
        return;
    }
    const std::shared_ptr<const glyphs::TextMask> letters =
        text == orbit::endText ? m_letters : carriedText(text, m_pixels.scale());
    const QRect drawn(at.x() + letters->left, at.y() + letters->top, letters->width, letters->height);
    const Pixel ink = Pixel(m_foreground.rgb());
    edit([&] {
        for (int y = 0; y < letters->height; ++y) {
            const int py = drawn.top() + y;
            if (unsigned(py) >= unsigned(m_height))
                continue;
            for (int x = 0; x < letters->width; ++x) {
                const int px = drawn.left() + x;
                if (unsigned(px) < unsigned(m_width) && letters->inked(x, y))
                    m_bits[std::size_t(py) * std::size_t(m_pixelsPerLine) + std::size_t(px)] = ink;
            }
        }
    });
    m_dirty.mark(drawn);
}

void CanvasImage::clearSurface()
{
    m_pendingCount = 0; // erased before they were ever written
    edit([&] { m_picture.fill(backgroundColour); });
    m_currentX = 0;
    m_currentY = 0;
    m_dirty.mark(m_picture.rect());
}

CanvasImage CanvasImage::rescaled(QSize size, double scale)
{
    writePoints();
    CanvasImage larger = m_font ? CanvasImage(size, QPoint(0, 0), m_foreground, *m_font, scale)
                                : CanvasImage(size, QPoint(0, 0), m_foreground, scale);
    larger.edit([&] {
        QPainter painter(&larger.m_picture);
        mustPaint(painter);
        const double factor = scale / m_pixels.scale();
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_picture.size()) * factor), m_picture);
    });
    larger.m_currentX = m_currentX;
    larger.m_currentY = m_currentY;
    larger.m_dirty.mark(larger.m_picture.rect());
    return larger;
}

} // namespace canvas
