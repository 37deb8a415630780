#include "palettepng.h"

#include "palettecolours.h"
#include "palettewriter.h"

#include "files/failure.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imagefile {

namespace {

// Up to this many colours, each pixel is compared with every one of them:
// the compiler does that for several pixels at once, and never guesses a
// branch wrong where the orbit's red is strewn over the black. Beyond it, a
// pixel is looked up only where the colour changes.
constexpr std::size_t fewColours = 16;

const QRgb* lineOf(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// How many pixels of the line are of one of `colours`, which differ.
int ofColours(const QRgb* __restrict line, int width, const std::vector<QRgb>& colours)
{
    int found = 0;
    for (const QRgb c : colours)
        for (int x = 0; x < width; ++x)
            found += (line[x] | opaque) == c;
    return found;
}

} // namespace

int bitsFor(std::size_t colours)
{
    for (int bits : {1, 2, 4})
        if (colours <= (std::size_t(1) << bits))
            return bits;
    return 8;
}

bool gatherColours(const QImage& image, ColourList& found)
{
    const int width = image.width();
    if (found.size() == 0 && width > 0 && image.height() > 0)
        found.add(lineOf(image, 0)[0] | opaque);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = lineOf(image, y);
        if (found.size() <= fewColours && ofColours(line, width, found.colours()) == width)
            continue;
        QRgb last = found.colours().front();
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line[x] | opaque;
            if (colour == last)
                continue;
            last = colour;
            if (found.indexOf(colour) < 0 && !found.add(colour))
                return false;
        }
    }
    return true;
}

void indicesOf(const QRgb* __restrict line, int width, const ColourList& found, std::uint32_t* __restrict index)
{
    const std::vector<QRgb>& colours = found.colours();
    if (colours.size() <= fewColours) {
        std::fill_n(index, width, 0u);
        for (std::uint32_t i = 1; i < colours.size(); ++i) {
            const QRgb c = colours[i];
            for (int x = 0; x < width; ++x)
                index[x] |= (line[x] | opaque) == c ? i : 0u;
        }
        return;
    }
    QRgb last = colours.front();
    std::uint32_t lastIndex = 0;
    for (int x = 0; x < width; ++x) {
        if (const QRgb colour = line[x] | opaque; colour != last) {
            last = colour;
            lastIndex = std::uint32_t(found.indexOf(colour));
        }
        index[x] = lastIndex;
    }
}

std::optional<QByteArray> palettePng(const QImage& image)
{
    // A picture with transparency, or of 16 bits a channel, is written in
    // full colour, which keeps them.
    if (image.hasAlphaChannel() || image.depth() > 32)
        return std::nullopt;
    // Opaque colours, one 32-bit word a pixel.
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    ColourList colours;
    if (!gatherColours(rgb, colours))
        return std::nullopt;
    // The picture's text (QImage::setText), as tEXt chunks, as Qt's own
    // writer would put them.
    TextChunks text;
    for (const QString& key : image.textKeys())
        text.emplace_back(key.toLatin1(), image.text(key).toLatin1());
    QByteArray bytes;
    writePalettePng(
        rgb.size(), colours, text, [&](int y, std::uint32_t* index) { indicesOf(lineOf(rgb, y), rgb.width(), colours, index); },
        [&](const QByteArray& made) { bytes.append(made); });
    return bytes;
}

QByteArray packedPalettePng(QSize size, const std::vector<QRgb>& colours, const TextChunks& text,
                            const PackedRows& rows)
{
    ColourList list;
    for (const QRgb colour : colours)
        if (!list.add(colour | opaque))
            throw files::WriteError("the PNG image could not be encoded (more than 256 colours)");
    QByteArray bytes;
    try {
        writePackedPalettePng(size, list, text, rows, [&](const QByteArray& made) { bytes.append(made); });
    } catch (const std::bad_alloc&) {
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    }
    return bytes;
}

} // namespace imagefile
