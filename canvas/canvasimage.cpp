/*
 * Draws lines, points and text into a 32-bit image and keeps note of which tiles of it changed.
 * Points are first gathered in a buffer, and writePoints() stores them in one batch. Lines, text
 * and clearing go through edit(), which writes that batch before drawing, so later drawing lies
 * over earlier points. Each drawing then marks the area it covered, and takeDirty() hands out the
 * marked tiles and forgets them.
 */
#include "canvasimage.h"

#include "carriedletters.h"
#include "colours.h"
#include "lines.h"

#include "orbit/drawingsurface.h"
#include "orbit/plotrun.h"

#include "errors/errors.h"

#include <string>

#include <utility>

namespace canvas {

static_assert(orbit::DrawingSurface<CanvasImage>);

namespace {

// Uninitialised: the canvas is cleared to its background at once. A
// picture of no pixels is refused as one whose memory cannot be had.
picture::Image blankImage(picture::Size size)
{
    picture::Image image(size, picture::Format::RGB32);
    if (image.isNull())
        throw orbitplot::OutOfMemory("for a picture of " + std::to_string(size.width()) + " x " +
                                         std::to_string(size.height()) + " pixels",
                                     std::size_t(size.width()) * std::size_t(size.height()) * sizeof(picture::Rgb));
    return image;
}

// Drawn opaque, whatever alpha it was given.
constexpr picture::Rgb opaque(picture::Rgb colour) { return colour | 0xff000000u; }

} // namespace

CanvasImage::CanvasImage(picture::Size size, picture::Point origin, picture::Rgb foreground,
                         std::shared_ptr<const TextPainter> text, double scale)
    : m_picture(blankImage(size)), m_pixelsPerLine(int(m_picture.bytesPerLine() / sizeof(picture::Rgb))),
      m_width(m_picture.width()), m_height(m_picture.height()), m_pixels(origin, scale), m_foreground(opaque(foreground)),
      m_text(std::move(text)), m_dirty(size)
{
    // The edit() inside clearSurface() also gives m_bits its first value. Clearing marks the whole
    // picture, so the marks are taken and dropped here: the first takeDirty() of a caller then
    // reports only what was drawn after construction.
    clearSurface();
    takeDirty();
}

// m_letters is declared before m_picture and so is initialised first, whatever the order written
// here; moving its declaration would take the image's memory before the text's.
CanvasImage::CanvasImage(picture::Size size, picture::Point origin, picture::Rgb foreground, double scale)
    : m_letters(carriedText(orbit::endText, scale)), m_picture(blankImage(size)),
      m_pixelsPerLine(int(m_picture.bytesPerLine() / sizeof(picture::Rgb))), m_width(m_picture.width()),
      m_height(m_picture.height()), m_pixels(origin, scale), m_foreground(opaque(foreground)), m_dirty(size)
{
    clearSurface();
    takeDirty();
}

// `target` is moved from early on, so the members after m_picture read their sizes from m_picture.
// A row in memory may be longer than the picture is wide, hence m_pixelsPerLine beside m_width.
CanvasImage::CanvasImage(picture::Image target, picture::Point origin, picture::Rgb foreground, double scale)
    : m_letters(carriedText(orbit::endText, scale)), m_picture(std::move(target)),
      m_pixelsPerLine(int(m_picture.bytesPerLine() / sizeof(picture::Rgb))), m_width(m_picture.width()),
      m_height(m_picture.height()), m_pixels(origin, scale), m_foreground(opaque(foreground)),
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
    // One colour serves the whole batch, because plot() writes out the noted points before it
    // takes a different colour.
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
    const picture::Point from = pixelAt(x1, y1);
    const picture::Point to = pixelAt(x2, y2);
    edit([&] { drawLine(m_picture, from, to, picture::rgb(c.red, c.green, c.blue)); });
    m_dirty.mark(picture::Rect(from, to).normalized());
    m_currentX = x2;
    m_currentY = y2;
}

void CanvasImage::printtext(std::string_view text)
{
    // The position is read but not advanced, so a second text printed straight after lands on the
    // same place.
    const picture::Point at = pixelAt(m_currentX, m_currentY);
    if (m_text) {
        picture::Rect drawn;
        edit([&] { drawn = m_text->paint(m_picture, at, m_pixels.scale(), m_foreground, text); });
        m_dirty.mark(drawn);
        return;
    }
    // The mask of the end text was had at construction for this same scale, so printing it needs
    // neither the lock nor a search in carriedText(). Holding the shared pointer keeps another
    // text's mask alive even if it is dropped from the kept ones meanwhile.
    const std::shared_ptr<const glyphs::TextMask> letters =
        text == orbit::endText ? m_letters : carriedText(text, m_pixels.scale());
    // With the carried "end" at scale 1 (left 1, top 1, 22 x 10) printed at pixel (100, 50), this
    // covers columns 101 to 122 and rows 51 to 60.
    const picture::Rect drawn(at.x() + letters->left, at.y() + letters->top, letters->width, letters->height);
    const Pixel ink = Pixel(m_foreground);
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
    // The rectangle may reach past the picture, where the loop skipped its pixels; mark() clips
    // it.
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

} // namespace canvas
