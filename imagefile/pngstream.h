#pragma once

#include "palettewriter.h"

#include "picture/image.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace imagefile {

// A full-colour PNG written row by row as its rows come, so that a picture
// too large to hold whole need not be: libpng takes each row, and what it
// makes goes on to `sink` a megabyte at a time. The rows are 8 bits a
// channel, with alpha where `alpha`, or 16 bits a channel where `sixteen`.
// A picture written whole goes through the same, so that it is the same
// bytes as one written strip by strip. Throws files::WriteError.
class PngStream {
public:
    // `path` names the file in messages.
    PngStream(ByteSink sink, const std::string& path, picture::Size size, bool alpha, bool sixteen,
              const TextChunks& text);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // The next rows of the picture, as wide as it.
    void writeRows(const picture::Image& rows);
    // After the last row.
    void finish();

    struct State;

private:
    void flush();

    ByteSink m_sink;
    std::unique_ptr<State> m_png;
};

// `image` as a full-colour PNG, with alpha where it has an alpha channel,
// 16 bits a channel where it has more than 8, and its text as tEXt chunks.
// Throws files::WriteError.
std::string fullColourPng(const picture::Image& image);

} // namespace imagefile
