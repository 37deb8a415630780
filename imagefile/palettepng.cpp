#include "palettepng.h"

#include "palettecolours.h"
#include "palettewriter.h"

#include "files/failure.h"

#include "errors/errors.h"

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

const picture::Rgb* lineOf(const picture::Image& image, int y)
{
    return reinterpret_cast<const picture::Rgb*>(image.constScanLine(y));
}

// How many pixels of the line are of one of `colours`, which differ.
int ofColours(const picture::Rgb* __restrict line, int width, const std::vector<picture::Rgb>& colours)
{
    int found = 0;
    for (const picture::Rgb c : colours)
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

bool gatherColours(const picture::Image& image, ColourList& found)
{
    const int width = image.width();
    if (found.size() == 0 && width > 0 && image.height() > 0)
        found.add(lineOf(image, 0)[0] | opaque);
    for (int y = 0; y < image.height(); ++y) {
        const picture::Rgb* line = lineOf(image, y);
        if (found.size() <= fewColours && ofColours(line, width, found.colours()) == width)
            continue;
        picture::Rgb last = found.colours().front();
        for (int x = 0; x < width; ++x) {
            const picture::Rgb colour = line[x] | opaque;
            if (colour == last)
                continue;
            last = colour;
            if (found.indexOf(colour) < 0 && !found.add(colour))
                return false;
        }
    }
    return true;
}

void indicesOf(const picture::Rgb* __restrict line, int width, const ColourList& found, std::uint32_t* __restrict index)
{
    const std::vector<picture::Rgb>& colours = found.colours();
    if (colours.size() <= fewColours) {
        std::fill_n(index, width, 0u);
        for (std::uint32_t i = 1; i < colours.size(); ++i) {
            const picture::Rgb c = colours[i];
            for (int x = 0; x < width; ++x)
                index[x] |= (line[x] | opaque) == c ? i : 0u;
        }
        return;
    }
    picture::Rgb last = colours.front();
    std::uint32_t lastIndex = 0;
    for (int x = 0; x < width; ++x) {
        if (const picture::Rgb colour = line[x] | opaque; colour != last) {
            last = colour;
            lastIndex = std::uint32_t(found.indexOf(colour));
        }
        index[x] = lastIndex;
    }
}

TextChunks textChunksOf(const picture::Image& image)
{
    TextChunks text;
    for (const std::string& key : image.textKeys())
        text.emplace_back(key, image.text(key));
    return text;
}

std::optional<std::string> palettePng(const picture::Image& image)
{
    // A picture with transparency, or of 16 bits a channel, is written in
    // full colour, which keeps them.
    if (image.hasAlphaChannel() || image.depth() > 32)
        return std::nullopt;
    // Opaque colours, one 32-bit word a pixel.
    picture::Image rgb;
    try {
        rgb = image.format() == picture::Format::RGB32 ? image : image.convertToFormat(picture::Format::RGB32);
    } catch (const orbitplot::OutOfMemory&) {
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    }
    ColourList colours;
    if (!gatherColours(rgb, colours))
        return std::nullopt;
    std::string bytes;
    writePalettePng(
        rgb.size(), colours, textChunksOf(image),
        [&](int y, std::uint32_t* index) { indicesOf(lineOf(rgb, y), rgb.width(), colours, index); },
        [&](const std::string& made) { bytes.append(made); });
    return bytes;
}

std::string packedPalettePng(picture::Size size, const std::vector<picture::Rgb>& colours, const TextChunks& text,
                             const PackedRows& rows)
{
    ColourList list;
    for (const picture::Rgb colour : colours)
        if (!list.add(colour | opaque))
            throw files::WriteError("the PNG image could not be encoded (more than 256 colours)");
    std::string bytes;
    try {
        writePackedPalettePng(size, list, text, rows, [&](const std::string& made) { bytes.append(made); });
    } catch (const std::bad_alloc&) {
        throw files::WriteError("the PNG image could not be encoded (out of memory)");
    }
    return bytes;
}

} // namespace imagefile
