#pragma once

#include "animate/animation.h"
#include "errors/checked.h"
#include "scanline.h"
#include "datafile/dataformat.h"
#include "datafile/pointcloud.h"
#include "video/videoformat.h"
#include "render/renderorbit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// What the command line asks for. Everything in it is checked here, before
// any work: a refusal names the option and what it accepts.
struct CommandLine {
    // analyse: --analyse, --export or both.
    enum class Action { Window, Help, Version, PrintMap, Render, Explore, Analyse, Scan };

    Action what = Action::Window;
    render::RenderRequest picture;
    std::string path;  // of the picture, as the bytes of its name; "-": standard output
    std::string formatAsked; // as --format said
    int strips = 0;      // as --strips said; 0: as the picture's size needs
    bool scaleGiven = false; // --scale, which the explorer keeps rather than fit
    // With --frames: the animation, its frames written to `path` (a name
    // with a frame number in it, or "-").
    std::optional<animate::AnimationRequest> animation;
    std::optional<video::Codec> video; // where the animation is a video
    double fps = 30;
    int quality = -1; // on the video codec's scale; -1: its standard
    bool formatGiven = false;
    std::string format;  // settled by settleFormat: "png", "jpg"...
    std::string text;  // the help, the version or the map's text, UTF-8
    std::optional<ScanLine> scan; // with Action::Scan

    // With --analyse and --export, whose steps and view are the picture's.
    static constexpr std::int64_t defaultSkip = 10'000;
    std::int64_t skip = defaultSkip;
    bool analyse = false;
    bool json = false;
    std::string exportPath; // as the bytes of its name; empty: no export; "-": standard output
    datafile::DataFormat exportFormat = datafile::DataFormat::Csv;
    datafile::PointColours exportColours; // of a .ply

    // What the line asks for, or why it is refused: its words as bytes, the
    // program's name first, as argumentsOf() gives them. The format is
    // checked separately, once Qt's image writers are there.
    static orbitplot::Checked<std::string, CommandLine> parse(const std::vector<std::string>& arguments);
};

// `pattern` with frame number k written into it, as printf writes it for
// its one %d or %0Nd (%% stands for %); empty where it has not exactly one
// such number, or any other conversion. Names are bytes, as the system
// gave them.
std::string frameNumbered(std::string_view pattern, int k = 1);

// Checks and settles the format of the picture: what --format said, if
// anything, else the file's suffix; or why it is refused.
orbitplot::Checked<std::string> settleFormat(CommandLine& line);

} // namespace cli
