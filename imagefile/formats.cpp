/*
 * Chooses an image format from a name or a path and turns a picture into that format's bytes. PNG
 * and PPM are encoded in the program, and other names go to the image module, which is loaded only
 * when a list, a check or an encoding needs it. A path goes through suffixOf() and lower() to
 * isWritableFormat(); encode() compares names exactly, so they must be lower case by then.
 */
#include "formats.h"

#include "imagemodulecall.h"
#include "palettepng.h"
#include "pngstream.h"

#include "files/failure.h"

#include "errors/errors.h"

#include <algorithm>
#include <new>

namespace imagefile {

namespace {

// The formats the program writes itself, and PGM, which Qt's writer makes
// grey through its colour transforms: known without the image module.
constexpr std::string_view ownFormats[] = {"pgm", "png", "ppm"};

bool isOwn(std::string_view format)
{
    return std::find(std::begin(ownFormats), std::end(ownFormats), format) != std::end(ownFormats);
}

// Only A to Z change, whatever the locale; the bytes of UTF-8 letters in a file's name stay as
// they are.
std::string lower(std::string_view name)
{
    std::string low(name);
    for (char& c : low)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return low;
}

// A binary PPM, 8 bits a channel, as Qt's writer makes it: "P6", the width
// and height, 255, then each pixel's red, green and blue, alpha left out.
// A picture of 16 bits a channel is narrowed to the nearest 8 first.
std::string ppm(const picture::Image& image)
{
    // Converted only where the loop below could not read the pixels: it takes 32-bit ones or
    // one-byte palette indexes.
    picture::Image rgb = image;
    if (image.format() != picture::Format::RGB32 && image.format() != picture::Format::ARGB32 &&
        image.format() != picture::Format::Indexed8)
        rgb = image.convertToFormat(image.hasAlphaChannel() ? picture::Format::ARGB32 : picture::Format::RGB32);
    std::string bytes = "P6\n" + std::to_string(rgb.width()) + ' ' + std::to_string(rgb.height()) + "\n255\n";
    const std::size_t header = bytes.size();
    // A 2 by 1 picture has a header of 11 bytes, so 11 + 2 * 1 * 3 = 17 in all.
    bytes.resize(header + std::size_t(rgb.width()) * std::size_t(rgb.height()) * 3);
    char* out = bytes.data() + header;
    const std::vector<picture::Rgb>& table = rgb.colourTable();
    for (int y = 0; y < rgb.height(); ++y) {
        const std::uint8_t* line = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            picture::Rgb p = 0;
            if (rgb.format() == picture::Format::Indexed8)
                p = line[x] < table.size() ? table[line[x]] : 0;
            else
                p = reinterpret_cast<const picture::Rgb*>(line)[x];
            *out++ = char(picture::red(p));
            *out++ = char(picture::green(p));
            *out++ = char(picture::blue(p));
        }
    }
    return bytes;
}

} // namespace

std::vector<std::string> writableFormats()
{
    std::vector<std::string> names;
    // Without the module pgm is not offered, as encode() passes it on to the module.
    if (std::optional<std::vector<std::string>> offered = moduleFormats())
        names = std::move(*offered);
    else
        names = {"png", "ppm"};
    std::sort(names.begin(), names.end());
    // unique() drops only neighbouring duplicates, hence the sort first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string writableFormatList()
{
    std::string list;
    for (const std::string& name : writableFormats())
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

bool isWritableFormat(std::string_view format)
{
    // Answered first, so that asking for one of these does not load the module. For pgm a true
    // here does not mean that the module can be had; withoutModule() tells that.
    if (isOwn(format))
        return true;
    const std::vector<std::string> names = writableFormats();
    return std::find(names.begin(), names.end(), format) != names.end();
}

std::string withoutModule(std::string_view format)
{
    if (format.empty() || format == "png" || format == "ppm")
        return {};
    const std::string why = moduleMissing();
    if (why.empty())
        return {};
    std::string name = lower(format);
    for (char& c : name)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return "cannot write " + name + " images: " + why;
}

std::string_view suffixOf(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    // With the folders cut off, a dot in them does not count: "dir.d/plot" has no suffix,
    // "a.tar.gz" has "gz" and ".png" has "png".
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string formatForPath(std::string_view path)
{
    // "plot.PNG" gives png; "plot" and "plot." both have an empty suffix and so get png too.
    const std::string suffix = path == "-" ? std::string() : lower(suffixOf(path));
    if (suffix.empty())
        return "png";
    if (isWritableFormat(suffix))
        return suffix;
    return {};
}

std::string encode(const picture::Image& image, std::string_view format)
{
    // PNG: the few colours of a picture in a palette, packed; more, in
    // full colour, written as a picture in strips is.
    if (format == "png") {
        try {
            if (std::optional<std::string> bytes = palettePng(image))
                return *bytes;
            return fullColourPng(image);
        } catch (const std::bad_alloc&) {
            throw files::WriteError("the PNG image could not be encoded (out of memory)");
        }
    }
    if (format == "ppm") {
        try {
            return ppm(image);
        } catch (const std::bad_alloc&) {
            throw files::WriteError("the PPM image could not be encoded (out of memory)");
        } catch (const orbitplot::OutOfMemory&) {
            throw files::WriteError("the PPM image could not be encoded (out of memory)");
        }
    }
    std::string bytes;
    // Copied here because moduleEncode() gives the bytes back once this callback returns.
    moduleEncode(image, format, [&](std::string_view made) { bytes = made; });
    return bytes;
}

void encode(const picture::Image& image, std::string_view format,
            const std::function<void(std::string_view bytes)>& made)
{
    // made() runs outside the handlers of the other encode(), so a bad_alloc of its own is not
    // reported as a failed encoding.
    if (format == "png" || format == "ppm")
        made(encode(image, format));
    else
        moduleEncode(image, format, made);
}

} // namespace imagefile
