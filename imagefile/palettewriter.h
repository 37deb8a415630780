#pragma once

#include "palettecolours.h"

#include "picture/geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace imagefile {

// Each chunk's key and text, the bytes the PNG holds (Latin-1).
using TextChunks = std::vector<std::pair<std::string, std::string>>;

// Told the PNG's bytes as they are made, some hundred KiB at a time. What
// it throws ends the writing and comes out of writePalettePng.
using ByteSink = std::function<void(const std::string& bytes)>;

// Told to put the palette index of every pixel of row `y` into `index`
// (as wide as the picture, and some); asked for the rows in order.
using IndexRows = std::function<void(int y, std::uint32_t* index)>;

// A PNG of `size` whose pixels are the indices into `colours` that rows()
// gives, each in as few bits as the palette needs, with `text` as tEXt
// chunks. Every palette PNG of the program is written by this, so that a
// picture written whole and one written strip by strip are the same
// bytes. Throws files::WriteError when the encoder fails.
void writePalettePng(picture::Size size, const ColourList& colours, const TextChunks& text, const IndexRows& rows,
                     const ByteSink& sink);

// Told to put row `y` into `row`, packed as the PNG holds it: each pixel's
// index in bitsFor(colours) bits, the first pixel in the high bits of the
// first byte, the last byte's unused bits 0. Asked for the rows in order.
using PackedRows = std::function<void(int y, std::uint8_t* row)>;

// The indices of a line of `width` pixels packed as PackedRows puts them,
// `bits` each; `index` runs on with zeros to a whole byte's worth.
void packIndices(const std::uint32_t* index, int width, int bits, std::uint8_t* row);

// The same PNG from rows packed already: the same bytes for the same
// indices.
void writePackedPalettePng(picture::Size size, const ColourList& colours, const TextChunks& text,
                           const PackedRows& rows, const ByteSink& sink);

} // namespace imagefile
