#pragma once

#include "palettewriter.h"

#include "picture/image.h"

#include <optional>
#include <string>
#include <vector>

namespace imagefile {

// The pixels of `image` as a PNG with a palette, each pixel in as few bits
// as its colours need: 1 for two colours, 2 for four, 4 for sixteen, else 8.
// Qt writes every palette image with 8; the window's picture, four colours,
// then deflates four times the bytes it needs. Nothing when `image` has
// more than 256 colours, or any transparency. Throws files::WriteError
// when the encoder fails.
std::optional<std::string> palettePng(const picture::Image& image);

// The palette PNG of a picture given as its colours (at most 256, in the
// order they first appear, row by row) and its rows packed by rows() as
// writePackedPalettePng() takes them: the bytes that palettePng() makes of
// the picture itself, with `text` for its text. Throws files::WriteError.
std::string packedPalettePng(picture::Size size, const std::vector<picture::Rgb>& colours, const TextChunks& text,
                             const PackedRows& rows);

// The picture's text (picture::Image::setText), in the order of its keys,
// as tEXt chunks, as Qt's own writer would put them.
TextChunks textChunksOf(const picture::Image& image);

} // namespace imagefile
