/*
 * Settles which colour map a picture or an exported point cloud is drawn with. coloursAsked tells
 * a palette file, a list of colours and a map's name apart by their spelling and gives either a
 * map or a refusal. Files and lists go through the same palette reader. exportColoursAsked builds
 * on it for point clouds, and mapForBackground chooses where no map was asked for.
 */
#include "colouroption.h"

#include "shading/palettefile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

// The file's bytes, at most one more than a palette may have; or empty
// with `why` saying what failed.
std::string paletteBytes(const std::string& path, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return {};
    }
    std::string bytes;
    char buffer[65536];
    // Stops after the read that passes the limit, so that an endless device ends too.
    while (bytes.size() <= shading::mostPaletteBytes) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Bytes read before the failure may still be returned; the caller goes by `why`.
            why = std::strerror(errno);
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, std::size_t(got));
    }
    ::close(fd);
    return bytes;
}

// A bad line of zero means that the refusal concerns the file as a whole.
ColoursRead paletteFile(const std::string& path)
{
    const std::string named = "--colours: the palette '" + path + "'";
    std::string why;
    const std::string bytes = paletteBytes(path, why);
    if (!why.empty())
        return {nullptr, named + " cannot be read: " + why};
    const shading::PaletteRead read = shading::readPalette(bytes);
    if (!read.why.empty())
        return {nullptr, read.badLine ? named + ", line " + std::to_string(read.badLine) + ": " + read.why
                                      : named + " " + read.why};
    return {shading::paletteMap(read.colours), {}};
}

// Commas become line ends so that the file's reader can take the list. The further tests look at
// the text as given, where a blank, a closing comma or an empty entry is still visible.
ColoursRead paletteList(const std::string& text)
{
    std::string lines = text;
    for (char& c : lines)
        if (c == ',')
            c = '\n';
    const shading::PaletteRead read = shading::readPalette(lines);
    if (!read.why.empty() || text.find_first_of(" \t\r\n") != std::string::npos || text.ends_with(',') || text.find(",,") != std::string::npos)
        return {nullptr, "--colours takes #rrggbb,#rrggbb,... of " + std::to_string(shading::fewestPaletteColours) +
                             " to " + std::to_string(shading::mostPaletteColours) + " colours, not '" + text + "'"};
    return {shading::paletteMap(read.colours), {}};
}

} // namespace

bool namesPaletteFile(std::string_view text)
{
    return text.find('/') != std::string_view::npos || text.find('.') != std::string_view::npos;
}

// The file test comes first, so a slash or dot outweighs a leading #.
ColoursRead coloursAsked(const std::string& text, std::string_view mapNames)
{
    if (namesPaletteFile(text))
        return paletteFile(text);
    if (text.starts_with('#'))
        return paletteList(text);
    if (const shading::ColourMap* map = shading::colourMapNamed(text))
        return {map, {}};
    return {nullptr, "--colours takes one of " + std::string(mapNames) + ", not '" + text + "'"};
}

// Weighs the channels by their share in brightness, against 127.5: pure green gives 182.4 and
// counts as light, pure red gives 54.2 and does not.
const shading::ColourMap* mapForBackground(int red, int green, int blue, int alpha)
{
    if (alpha < 255 || 0.2126 * red + 0.7152 * green + 0.0722 * blue <= 0.5 * 255)
        return nullptr;
    return shading::colourMapNamed("viridis_r");
}

// `colours` is written only once nothing more can be refused.
std::string exportColoursAsked(const std::optional<std::string>& by, const std::optional<std::string>& map,
                               bool toPly, std::string_view mapNames, datafile::PointColours& colours)
{
    if (!by && !map)
        return {};
    if (!by)
        return "--colours with --export goes with --colour-by";
    if (!toPly)
        return "--colour-by with --export goes with a .ply file";
    if (*by != "depth" && *by != "time")
        return "--colour-by takes depth or time, not '" + *by + "'";
    const shading::ColourMap* chosen = &shading::colourMaps().front();
    if (map) {
        const ColoursRead read = coloursAsked(*map, mapNames);
        if (!read.refusal.empty())
            return read.refusal;
        chosen = read.map;
    }
    colours.by = *by == "depth" ? datafile::PointColouring::Depth : datafile::PointColouring::Time;
    // Holds the map by pointer, so the map must outlive the colouring; the mask drops the alpha.
    colours.colourAt = [chosen](double t) { return std::uint32_t(chosen->colourAt(t) & 0xffffffu); };
    return {};
}

} // namespace cli
