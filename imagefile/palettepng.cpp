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
constexpr std::size_t fewcolours = 16;

const QRgb* lineof(const QImage& image, int y)
{
    return reinterpret_cast<const QRgb*>(image.constScanLine(y));
}

// How many pixels of the line are of one of `colours`, which differ.
int ofcolours(const QRgb* __restrict line, int width, const std::vector<QRgb>& colours)
{
    int found = 0;
    for (const QRgb c : colours)
        for (int x = 0; x < width; ++x)
            found += (line[x] | opaque) == c;
    return found;
}

} // namespace

int bitsfor(std::size_t colours)
{
    for (int bits : {1, 2, 4})
        if (colours <= (std::size_t(1) << bits))
            return bits;
    return 8;
}

bool gathercolours(const QImage& image, colourlist& found)
{
    const int width = image.width();
    if (found.size() == 0 && width > 0 && image.height() > 0)
        found.add(lineof(image, 0)[0] | opaque);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = lineof(image, y);
        if (found.size() <= fewcolours && ofcolours(line, width, found.colours()) == width)
            continue;
        QRgb last = found.colours().front();
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line[x] | opaque;
            if (colour == last)
                continue;
            last = colour;
            if (found.indexof(colour) < 0 && !found.add(colour))
                return false;
        }
    }
    return true;
}

void indicesof(const QRgb* __restrict line, int width, const colourlist& found, std::uint32_t* __restrict index)
{
    const std::vector<QRgb>& colours = found.colours();
    if (colours.size() <= fewcolours) {
        std::fill_n(index, width, 0u);
        for (std::uint32_t i = 1; i < colours.size(); ++i) {
            const QRgb c = colours[i];
            for (int x = 0; x < width; ++x)
                index[x] |= (line[x] | opaque) == c ? i : 0u;
        }
        return;
    }
    QRgb last = colours.front();
    std::uint32_t lastindex = 0;
    for (int x = 0; x < width; ++x) {
        if (const QRgb colour = line[x] | opaque; colour != last) {
            last = colour;
            lastindex = std::uint32_t(found.indexof(colour));
        }
        index[x] = lastindex;
    }
}

std::optional<QByteArray> palettepng(const QImage& image)
{
    // A picture with transparency, or of 16 bits a channel, is written in
    // full colour, which keeps them.
    if (image.hasAlphaChannel() || image.depth() > 32)
        return std::nullopt;
    // Opaque colours, one 32-bit word a pixel.
    const QImage rgb = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    colourlist colours;
    if (!gathercolours(rgb, colours))
        return std::nullopt;
    // The picture's text (QImage::setText), as tEXt chunks, as Qt's own
    // writer would put them.
    textchunks text;
    for (const QString& key : image.textKeys())
        text.emplace_back(key.toLatin1(), image.text(key).toLatin1());
    QByteArray bytes;
    writepalettepng(
        rgb.size(), colours, text, [&](int y, std::uint32_t* index) { indicesof(lineof(rgb, y), rgb.width(), colours, index); },
        [&](const QByteArray& made) { bytes.append(made); });
    return bytes;
}

} // namespace imagefile
