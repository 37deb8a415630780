#pragma once

#include "dirtytiles.h"
#include "pixelgrid.h"

#include "glyphs/textmask.h"

#include "orbit/colour.h"

#include "picture/geometry.h"
#include "picture/image.h"
#include "picture/rgb.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace canvas {

// Text drawn from a font other than the program's own: the window's, in
// the platform's font. paint() draws `text` in `ink` with its line's top
// left at `at`, grown `scale` times, into `image` (32 bits a pixel), and
// returns the rectangle of pixels it may have touched.
class TextPainter {
public:
    virtual ~TextPainter() = default;
    virtual picture::Rect paint(picture::Image& image, picture::Point at, double scale, picture::Rgb ink,
                                std::string_view text) const = 0;
};

// The picture a run draws, kept in an image of our own so that it survives
// the window being covered, minimised or resized. Twips are mapped to pixels
// at 15 to `scale` (one at 96 dots per inch); `origin` is the pixel where
// twips (0, 0) lie. Lines stay one pixel wide at any scale, and text grows
// with it. A run draws on it as its orbit::DrawingSurface.
class CanvasImage {
public:
    static constexpr int twipsPerPixel = PixelGrid::twipsPerPixel;

    // Its text drawn from the program's own font (carriedletters.h):
    // rasterised before the image is had, and no painter or font library
    // runs for it. Throws orbitplot::OutOfMemory when the image cannot be
    // had.
    CanvasImage(picture::Size size, picture::Point origin, picture::Rgb foreground, double scale = 1);
    // The same, its text drawn by `text`.
    CanvasImage(picture::Size size, picture::Point origin, picture::Rgb foreground,
                std::shared_ptr<const TextPainter> text, double scale = 1);
    // The same, drawn on the pixels of `target` (RGB32, and held by no one
    // else), which may be rows of a larger image's: nothing is copied, and
    // the picture taken is `target`.
    CanvasImage(picture::Image target, picture::Point origin, picture::Rgb foreground, double scale = 1);

    void drawline(float x1, float y1, float x2, float y2, orbit::Colour c);
    void drawpoint(float x, float y, orbit::Colour c) { plot(x, y, picture::rgb(c.red, c.green, c.blue)); }
    void drawpoint(float x, float y) { plot(x, y, m_foreground); }
    void printtext(std::string_view text);

    // Erases everything to the background and moves the position to (0, 0).
    void clearSurface();

    // Sets pixels to colours of the caller's: paint(set) calls
    // set(x, y, rgb) for each pixel it colours; one outside is left alone.
    template <class Painter>
    void setPixels(Painter&& paint)
    {
        edit([&] {
            paint([this](int x, int y, picture::Rgb rgb) {
                if (unsigned(x) >= unsigned(m_width) || unsigned(y) >= unsigned(m_height))
                    return;
                m_bits[y * m_pixelsPerLine + x] = Pixel(rgb);
                m_dirty.mark(x, y);
            });
        });
    }

    // Draws on the picture with a drawing of the caller's: draw(image) is
    // handed the picture itself, its points written, to draw on in place.
    // What it changes is marked with markChanged().
    template <class Drawing>
    void paintPicture(Drawing&& draw)
    {
        edit([&] { draw(m_picture); });
    }
    void markChanged(const picture::Rect& area) { m_dirty.mark(area); }

    // Where the next text is printed, in twips: where the last thing was
    // drawn.
    float currentX() const { return m_currentX; }
    float currentY() const { return m_currentY; }
    void moveTo(float x, float y)
    {
        m_currentX = x;
        m_currentY = y;
    }
    picture::Rgb foreground() const { return m_foreground; }
    // What draws the text; none for the program's own letters.
    const std::shared_ptr<const TextPainter>& textPainter() const { return m_text; }

    // The picture as drawn so far; copy() it to keep it as it is now.
    // The picture, the canvas's own, to be kept once the canvas is done
    // with: nothing is drawn on it after.
    picture::Image takeImage() &&
    {
        writePoints();
        return std::move(m_picture);
    }

    const picture::Image& image()
    {
        writePoints();
        return m_picture;
    }
    // The pixels changed since the last call.
    std::vector<picture::Rect> takeDirty()
    {
        writePoints();
        return m_dirty.take();
    }
    // The pixel that twips (x, y) fall on.
    picture::Point pixelAt(float x, float y) const { return m_pixels.pixelAt(x, y); }
    const PixelGrid& grid() const { return m_pixels; }

private:
    // A run sets two million of these, so this is compiled into the run
    // itself, and does as little as it can there: the point is only noted,
    // in a small buffer that stays in the processor's nearest cache. Where
    // it falls, and the store into the image itself, are done for a
    // thousand points at a time, before anything else draws on the image
    // or reads it: done at every step, inside the run, they made it a
    // quarter slower.
    void plot(float x, float y, picture::Rgb rgb)
    {
        m_currentX = x;
        m_currentY = y;
        if (m_pendingCount == pendingLimit || rgb != m_pendingColour) [[unlikely]] {
            writePoints();
            m_pendingColour = rgb;
        }
        m_pending[m_pendingCount++] = {x, y};
    }

    // Every drawing but a point's goes through here, so that none can
    // forget the picture's two rules: the points noted so far are written
    // first, since what is drawn after them lies over them; and `m_bits` is
    // fetched afresh around the drawing, since drawing on a picture whose
    // copy is shared gives it a buffer of its own.
    template <class Drawing>
    void edit(Drawing&& draw)
    {
        writePoints();
        ownBuffer();
        draw();
        ownBuffer();
    }

    // Writes the noted points into the image, and marks their tiles.
    void writePoints();
    void ownBuffer() { m_bits = reinterpret_cast<Pixel*>(m_picture.bits()); }

    struct NotedPoint {
        float x; // twips
        float y;
    };
    static constexpr int pendingLimit = 1024;

    // The program's own letters of "end", had first; none where the text
    // comes from a font.
    std::shared_ptr<const glyphs::TextMask> m_letters;
    picture::Image m_picture;
    // A pixel as written here: not an int, so that a store of one does not
    // make a run read its counters and the canvas's sizes afresh.
    enum class Pixel : picture::Rgb {};
    Pixel* m_bits = nullptr;
    std::array<NotedPoint, pendingLimit> m_pending;
    int m_pendingCount = 0;
    picture::Rgb m_pendingColour = 0;
    int m_pixelsPerLine;
    int m_width;
    int m_height;
    PixelGrid m_pixels;
    picture::Rgb m_foreground;
    std::shared_ptr<const TextPainter> m_text; // none: the program's own letters
    float m_currentX = 0;
    float m_currentY = 0;
    DirtyTiles m_dirty;
};

} // namespace canvas
