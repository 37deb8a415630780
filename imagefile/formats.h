#pragma once

#include "picture/image.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace imagefile {

// The image formats that this machine can write, by name (png, bmp, ppm,
// jpeg, ...), sorted: Qt's writers' through the image module, and where it
// cannot be loaded, those the program writes itself.
std::vector<std::string> writableFormats();
// writableFormats() one after another, ", " between each two.
std::string writableFormatList();

// Whether `format` (lower case) is one of writableFormats(). PNG, PPM and
// PGM are known without the image module.
bool isWritableFormat(std::string_view format);

// Where the image module cannot be loaded, that a picture in `format`
// (neither PNG nor PPM) cannot be written without it, and why; else empty.
std::string withoutModule(std::string_view format);

// The suffix of a path's last name, after its last dot, as it is written;
// empty where it has no dot.
std::string_view suffixOf(std::string_view path);

// The format that `path` asks for by its suffix: png when it has none or is
// "-" (standard output). Empty when the suffix names no format on offer.
std::string formatForPath(std::string_view path);

// `image` in `format`. A PNG of few colours gets a palette of its own
// (palettepng.h); PNG and PPM are the program's own, the other formats
// Qt's writers' through the image module. Throws files::WriteError when
// the encoder fails or the module cannot be had.
std::string encode(const picture::Image& image, std::string_view format);
// The same bytes told to made(), without a copy of Qt's writers' own. What
// made() throws comes out as it is.
void encode(const picture::Image& image, std::string_view format,
            const std::function<void(std::string_view bytes)>& made);

} // namespace imagefile
