#pragma once

#include "render/recipe.h"

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <span>
#include <string_view>

namespace cli {

// The names of the options, without their dashes; those a recipe gives are
// the recipe writer's.
namespace optionNames {
using namespace render::optionNames;
inline constexpr QLatin1String help("help");
inline constexpr QLatin1String version("version");
inline constexpr QLatin1String render("render");
inline constexpr QLatin1String explore("explore");
inline constexpr QLatin1String format("format");
inline constexpr QLatin1String frames("frames");
inline constexpr QLatin1String turn("turn");
inline constexpr QLatin1String grow("grow");
inline constexpr QLatin1String path("path");
inline constexpr QLatin1String motionBlur("motion-blur");
inline constexpr QLatin1String frameRange("frame-range");
inline constexpr QLatin1String threads("threads");
inline constexpr QLatin1String fps("fps");
inline constexpr QLatin1String lossless("lossless");
inline constexpr QLatin1String quality("quality");
inline constexpr QLatin1String strips("strips");
inline constexpr QLatin1String recipe("recipe");
inline constexpr QLatin1String analyse("analyse");
inline constexpr QLatin1String exportData("export");
inline constexpr QLatin1String json("json");
inline constexpr QLatin1String map("map");
inline constexpr QLatin1String printMap("print-map");
inline constexpr QLatin1String orbitDiagram("orbit-diagram");
inline constexpr QLatin1String lyapunovMap("lyapunov-map");
inline constexpr QLatin1String coordinate("coordinate");
inline constexpr QLatin1String valueRange("value-range");
inline constexpr QLatin1String legend("legend");
inline constexpr QLatin1String tileRange("tile-range");
inline constexpr QLatin1String assemble("assemble");
inline constexpr QLatin1String section("section");
inline constexpr QLatin1String search("search");
inline constexpr QLatin1String spread("spread");
inline constexpr QLatin1String seed("seed");
inline constexpr QLatin1String sectionDirection("section-direction");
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
    QLatin1String name;      // without its dashes: "steps"
    char shortName = '\0';   // '\0' for none; -h is --help
    QLatin1String valueName{}; // as --help shows the value: "n", for --steps <n>; empty for a flag, as --fit
    QLatin1String help{};      // as --help tells it; %1 stands for the colour maps' names
    bool inRecipe = false;   // says how the picture looks, so a recipe may give it
    unsigned modes = 0;      // the Modes it goes with, any one of them; 0: a mode, --help and --version, or
                             // an option of every mode and of the window alike
    unsigned needs = 0;      // the Needs it goes with, all of them
    bool repeats = false;    // may be given more than once

    // --steps 5 or --steps=5; else a flag.
    constexpr bool takesValue() const { return !valueName.isEmpty(); }
};

// Every option of the program, in the order --help tells them.
std::span<const Option> options();

// The option called `name` (without its dashes), or nullptr.
const Option* optionNamed(QStringView name);
const Option* optionNamed(std::string_view name);

// Every one of `modes` as its option, in the order Render, Explore, Analyse,
// Export ("--render, --analyse or --export"), as the refusal of an option
// given without them says them.
QString modeNames(unsigned modes);

// An option's name as the parser takes it.
inline std::string_view nameOf(QLatin1String name)
{
    return std::string_view(name.data(), std::size_t(name.size()));
}

} // namespace cli
