#pragma once

#include "geometry.h"
#include "rgb.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace picture {

// How an image keeps its pixels. Each line starts on a 32-bit word, as
// QImage lays them out, so that a line of one is a line of the other:
//   Indexed8  a byte each, an index into the colour table
//   RGB32     an Rgb each, its alpha always 255
//   ARGB32    an Rgb each, not premultiplied
//   RGB888    three bytes each, red, green, blue
//   RGBA8888  four bytes each, red, green, blue, alpha, not premultiplied
//   RGBX64    an Rgba64 each, its alpha always 65535
//   RGBA64    an Rgba64 each, not premultiplied
enum class Format { Invalid, Indexed8, RGB32, ARGB32, RGB888, RGBA8888, RGBX64, RGBA64 };

int bitsPerPixel(Format format);
// Whether the format has an alpha channel of its own (Indexed8 has one
// through its table).
bool formatHasAlpha(Format format);

// The bytes of a line of `width` pixels, whole 32-bit words.
std::ptrdiff_t bytesPerLineOf(int width, Format format);

// A picture in memory. Copies share the pixels until one of them is
// written to, when that one takes a copy of its own. A null image (the
// default) has no pixels and is 0 x 0. Its memory that cannot be had
// throws orbitplot::OutOfMemory; the pixels of a large one come from the
// system in pages of 2 MiB where it offers them, and those asked for as
// zeros are the system's own zeroed pages, never written over.
class Image {
public:
    enum class Contents { Uninitialised, Zeroed };

    Image() = default;
    Image(Size size, Format format, Contents contents = Contents::Uninitialised);
    Image(int width, int height, Format format, Contents contents = Contents::Uninitialised)
        : Image(Size(width, height), format, contents)
    {
    }

    // The pixels at `bits`, lines `bytesPerLine` apart, which the caller
    // owns and keeps while this image or a copy of it lives: nothing is
    // copied, and writing to it writes there while no copy shares it.
    static Image over(std::uint8_t* bits, Size size, std::ptrdiff_t bytesPerLine, Format format);

    bool isNull() const { return !m_pixels; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return {m_width, m_height}; }
    Rect rect() const { return {0, 0, m_width, m_height}; }
    Format format() const { return m_format; }
    int depth() const { return bitsPerPixel(m_format); }
    std::ptrdiff_t bytesPerLine() const { return m_bytesPerLine; }
    std::size_t sizeInBytes() const { return std::size_t(m_bytesPerLine) * std::size_t(m_height); }
    // Whether a pixel may be other than opaque: a format with alpha, or an
    // indexed one whose table holds a colour that is not opaque.
    bool hasAlphaChannel() const;

    // Writing access: the image first takes its own copy of shared pixels.
    std::uint8_t* bits();
    std::uint8_t* scanLine(int y) { return bits() + std::ptrdiff_t(y) * m_bytesPerLine; }
    const std::uint8_t* bits() const { return constBits(); }
    const std::uint8_t* scanLine(int y) const { return constScanLine(y); }
    const std::uint8_t* constBits() const { return m_pixels ? m_pixels->data : nullptr; }
    const std::uint8_t* constScanLine(int y) const { return constBits() + std::ptrdiff_t(y) * m_bytesPerLine; }
    bool isDetached() const { return m_pixels && m_pixels.use_count() == 1; }

    // Has the system's pages of the pixels now, rather than as each is
    // first written: for a thread beside the one that writes them later,
    // which then never waits on a fresh page. Only a hint, where the
    // system takes none.
    void havePages();

    const std::vector<Rgb>& colourTable() const { return m_colourTable; }
    void setColourTable(std::vector<Rgb> colours) { m_colourTable = std::move(colours); }

    // Every pixel `colour`, stored as converting an ARGB32 image of it to
    // this format would; for Indexed8, `colour`'s low byte is the index.
    void fill(Rgb colour);
    // The pixel as an ARGB32 colour; for 16 bits a channel, to the nearest
    // 8 bits.
    Rgb pixel(int x, int y) const;
    Rgb pixel(Point at) const { return pixel(at.x(), at.y()); }
    // As QImage::setPixel: an index for Indexed8, an ARGB32 colour for the
    // others, made opaque in the formats without alpha.
    void setPixel(int x, int y, std::uint32_t value);
    void setPixel(Point at, std::uint32_t value) { setPixel(at.x(), at.y(), value); }

    // The pixels taken as another format of the same depth, in place
    // (RGB32 as ARGB32, and back): false, and nothing changed, otherwise.
    bool reinterpretAsFormat(Format format);
    // The picture in another format, each channel of 8 bits to 16 as
    // x * 257 and of 16 to 8 to the nearest, alpha dropped where the format
    // has none and opaque where the source had none. Nothing is
    // premultiplied. An image of the same format is the same pixels.
    Image convertToFormat(Format format) const;
    Image convertedTo(Format format) const { return convertToFormat(format); }
    // A copy of its own, of the pixels and all.
    Image copy() const;

    // The texts a picture carries, in the order of their keys.
    void setText(const std::string& key, const std::string& value) { m_text[key] = value; }
    std::string text(const std::string& key) const;
    std::vector<std::string> textKeys() const;

private:
    struct Pixels {
        std::uint8_t* data = nullptr;
        std::size_t bytes = 0;
        bool mapped = false;
        bool owned = true;
        Pixels() = default;
        Pixels(const Pixels&) = delete;
        Pixels& operator=(const Pixels&) = delete;
        ~Pixels();
    };

    void detach();

    std::shared_ptr<Pixels> m_pixels;
    int m_width = 0;
    int m_height = 0;
    Format m_format = Format::Invalid;
    std::ptrdiff_t m_bytesPerLine = 0;
    std::vector<Rgb> m_colourTable;
    std::map<std::string, std::string> m_text;
};

} // namespace picture
