#pragma once

#include "render/recipe.h"

#include <span>
#include <string>
#include <string_view>

namespace cli {

// The names of the options, without their dashes; those a recipe gives are
// the recipe writer's.
namespace optionNames {

// A name of the recipe writer's, as the rest of the table holds names.
template <class Name>
constexpr std::string_view nameOf(const Name& name)
{
    return std::string_view(name.data(), std::size_t(name.size()));
}

inline constexpr std::string_view steps = nameOf(render::optionNames::steps);
inline constexpr std::string_view skip = nameOf(render::optionNames::skip);
inline constexpr std::string_view view = nameOf(render::optionNames::view);
inline constexpr std::string_view scale = nameOf(render::optionNames::scale);
inline constexpr std::string_view fit = nameOf(render::optionNames::fit);
inline constexpr std::string_view size = nameOf(render::optionNames::size);
inline constexpr std::string_view pan = nameOf(render::optionNames::pan);
inline constexpr std::string_view plain = nameOf(render::optionNames::plain);
inline constexpr std::string_view background = nameOf(render::optionNames::background);
inline constexpr std::string_view density = nameOf(render::optionNames::density);
inline constexpr std::string_view colours = nameOf(render::optionNames::colours);
inline constexpr std::string_view shade = nameOf(render::optionNames::shade);
inline constexpr std::string_view colourBy = nameOf(render::optionNames::colourBy);
inline constexpr std::string_view gamma = nameOf(render::optionNames::gamma);
inline constexpr std::string_view depth = nameOf(render::optionNames::depth);
inline constexpr std::string_view supersample = nameOf(render::optionNames::supersample);
inline constexpr std::string_view smooth = nameOf(render::optionNames::smooth);
inline constexpr std::string_view stereo = nameOf(render::optionNames::stereo);
inline constexpr std::string_view eyeAngle = nameOf(render::optionNames::eyeAngle);
inline constexpr std::string_view set = nameOf(render::optionNames::set);
inline constexpr std::string_view help = "help";
inline constexpr std::string_view version = "version";
inline constexpr std::string_view render = "render";
inline constexpr std::string_view explore = "explore";
inline constexpr std::string_view format = "format";
inline constexpr std::string_view frames = "frames";
inline constexpr std::string_view turn = "turn";
inline constexpr std::string_view grow = "grow";
inline constexpr std::string_view path = "path";
inline constexpr std::string_view motionBlur = "motion-blur";
inline constexpr std::string_view frameRange = "frame-range";
inline constexpr std::string_view threads = "threads";
inline constexpr std::string_view fps = "fps";
inline constexpr std::string_view lossless = "lossless";
inline constexpr std::string_view quality = "quality";
inline constexpr std::string_view strips = "strips";
inline constexpr std::string_view recipe = "recipe";
inline constexpr std::string_view analyse = "analyse";
inline constexpr std::string_view exportData = "export";
inline constexpr std::string_view json = "json";
inline constexpr std::string_view map = "map";
inline constexpr std::string_view printMap = "print-map";
inline constexpr std::string_view orbitDiagram = "orbit-diagram";
inline constexpr std::string_view lyapunovMap = "lyapunov-map";
inline constexpr std::string_view coordinate = "coordinate";
inline constexpr std::string_view valueRange = "value-range";
inline constexpr std::string_view legend = "legend";
inline constexpr std::string_view tileRange = "tile-range";
inline constexpr std::string_view assemble = "assemble";
inline constexpr std::string_view section = "section";
inline constexpr std::string_view search = "search";
inline constexpr std::string_view spread = "spread";
inline constexpr std::string_view seed = "seed";
inline constexpr std::string_view sectionDirection = "section-direction";
} // namespace optionNames

// The modes of the program, as the options that ask for them.
enum Mode : unsigned {
    Render = 1u << 0,
    Explore = 1u << 1,
    Analyse = 1u << 2,
    Export = 1u << 3,
};

// What an option needs beside its mode, without which it is refused.
enum Need : unsigned {
    Density = 1u << 0, // --density
    Frames = 1u << 1,  // --frames
    Video = 1u << 2,   // --frames written to a video
    StereoPair = 1u << 3, // --stereo
};

// One of the program's options, as the command line, its --help and the
// files the program reads know it.
struct Option {
    std::string_view name;      // without its dashes: "steps"
    char shortName = '\0';   // '\0' for none; -h is --help
    std::string_view valueName{}; // as --help shows the value: "n", for --steps <n>; empty for a flag, as --fit
    std::string_view help{};      // as --help tells it; %1 stands for the colour maps' names
    bool inRecipe = false;   // says how the picture looks, so a recipe may give it
    unsigned modes = 0;      // the Modes it goes with, any one of them; 0: a mode, --help and --version, or
                             // an option of every mode and of the window alike
    unsigned needs = 0;      // the Needs it goes with, all of them
    bool repeats = false;    // may be given more than once

    // --steps 5 or --steps=5; else a flag.
    constexpr bool takesValue() const { return !valueName.empty(); }
};

// Every option of the program, in the order --help tells them.
std::span<const Option> options();

// The option called `name` (without its dashes), or nullptr.
const Option* optionNamed(std::string_view name);

// Every one of `modes` as its option, in the order Render, Explore, Analyse,
// Export ("--render, --analyse or --export"), as the refusal of an option
// given without them says them.
std::string modeNames(unsigned modes);

} // namespace cli
