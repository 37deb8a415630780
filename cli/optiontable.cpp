/*
 * Holds the program's command line options as one constant table and answers questions about it.
 * Each row describes an option: its name and help and, where they apply, the modes it goes with,
 * what else it needs, and whether a recipe may hold it or it may be repeated. The table is handed
 * out whole in row order or searched for one name, in both cases without a copy, so callers refer
 * to the rows themselves for as long as the program runs. The rows only describe: a range or
 * default in a help text is wording, and no value is checked against it here.
 */
#include "optiontable.h"


#include <algorithm>
#include <utility>
#include <vector>

namespace cli {

namespace {

// Modes are bits joined with |, so that one field of a row can hold several. This mask has the
// same four that modeNames() can put into words, but neither is derived from the other: a mode
// added later has to be entered in both. Rows that do not set modes at all, such as the one for
// the map's parameters, keep the default of the field and not this mask.
constexpr unsigned anyMode = Render | Explore | Analyse | Export;
// For options that shape a picture both when it is drawn to a file and when it is shown in the
// explorer. A row may widen the mask, as the colour map does with picture | Export, or name Render
// alone, as the frames and strips do. When adding a row, give its fields in the order in which
// Option declares them, because designated initialisers may leave members out but not swap them:
// inRecipe comes before modes, modes before needs, and needs before repeats.
constexpr unsigned picture = Render | Explore;

// A recipe gives only what the picture is: never a file to write, a
// format, a mode but a scan (which says what its picture is) or another
// file to read. The explorer writes what it shows as --render would, by
// the name the user picks in it, so it takes no format, strips or frames.
constexpr Option table[] = {
    {.name = optionNames::help, .shortName = 'h', .help = "Show this help."},
    {.name = optionNames::version, .shortName = 'v', .help = "Show the version."},
    {.name = optionNames::render,
     .valueName = "file",
     .help = "Draw the orbit into <file>, without a window."},
    {.name = optionNames::explore,
     .help = "Open the explorer: turn, zoom and pan the orbit with the mouse. Takes the picture options "
             "of --render as its start."},
    {.name = optionNames::steps,
     .valueName = "n",
     .help = "With --render, --analyse or --export: the orbit of <n> steps from the origin, 1 to 10^12 "
             "(2000000).",
     .inRecipe = true,
     .modes = anyMode},
    {.name = optionNames::view,
     .valueName = "theta,phi,rho",
     .help = "With --render, --analyse or --export: the view angles in degrees (0,0,0).",
     .inRecipe = true,
     .modes = anyMode},
    {.name = optionNames::scale,
     .valueName = "k",
     .help = "With --render: the picture <k> times larger each way, above 0 and at most 8, or 256 with "
             "--size (1).",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::density,
     .help = "With --render: shade each pixel by how often the orbit visits it.",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::format,
     .valueName = "name",
     .help = "With --render or --export: the format, whatever the file's suffix.",
     .modes = Render | Export},
    {.name = optionNames::size,
     .valueName = "WxH",
     .help = "With --render: the picture's size, 16 to 65535 pixels each way, the window's frame at its "
             "centre (1520x1080 times --scale).",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::fit,
     .help = "With --render: the scale and place at which the orbit fills the picture.",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::pan,
     .valueName = "x,y",
     .help = "With --render: the orbit moved <x> pixels right and <y> down from its place (0,0).",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::plain,
     .help = "With --render: no axes and no end marker.",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::frames,
     .valueName = "n",
     .help = "With --render: an animation of <n> frames, 2 to 100000, written to <file> with a frame "
             "number in its name (frame-%04d.png), to - one after another, or to a video (.mp4, .webm, "
             ".mkv) where orbitplot is built with FFmpeg.",
     .modes = Render},
    {.name = optionNames::turn,
     .valueName = "axis:degrees",
     .help = "With --frames: turn the view angle <axis> (theta, phi or rho) by <degrees> over the "
             "animation; may be given for each axis.",
     .modes = Render,
     .needs = Frames,
     .repeats = true},
    {.name = optionNames::grow,
     .help = "With --frames: frame k shows the orbit's first k/n of the steps.",
     .modes = Render,
     .needs = Frames},
    {.name = optionNames::path,
     .valueName = "file",
     .help = "With --frames: each frame's view, pan, zoom and map from the key frames in <file>, one a "
             "line: a frame number, then any of theta=, phi=, rho= (degrees), pan=X,Y, zoom=Z (times "
             "--scale), a map parameter NAME=VALUE and ease=linear or ease=smooth (toward the next key "
             "frame); what a key frame leaves out is the one's before it, # begins a comment. Between "
             "key frames a and b, frame k takes a + (b - a) s, s = t or 3t^2 - 2t^3 (smooth), t = (k - "
             "a's frame) / (b's frame - a's frame).",
     .modes = Render,
     .needs = Frames},
    {.name = optionNames::motionBlur,
     .valueName = "k",
     .help = "With --frames: each frame the coverage of <k> sub-frames, 1 to 64, from it towards the next "
             "(sub-frame j of frame f at f + j/k of the turn or the path): every pixel any of them draws "
             "on, in the colour of the first that does; with --density, their visits summed and shaded "
             "once (1). Not with --grow nor --colour-by, nor with --density and --supersample or --smooth.",
     .modes = Render,
     .needs = Frames},
    {.name = optionNames::frameRange,
     .valueName = "a:b",
     .help = "With --frames: make only frames <a> to <b> of them, to split an animation over machines.",
     .modes = Render,
     .needs = Frames},
    {.name = optionNames::threads,
     .valueName = "n",
     .help = "With --frames or a scan: threads to draw and write on, 1 to 1024 (the cores).",
     .modes = Render,
     .needs = Frames},
    {.name = optionNames::fps,
     .valueName = "f",
     .help = "With --frames and a video: <f> frames a second, 1 to 240 (30).",
     .modes = Render,
     .needs = Frames | Video},
    {.name = optionNames::lossless,
     .help = "With --frames and a .mkv video: FFV1, each frame's colours kept exactly, rather than "
             "H.264.",
     .modes = Render,
     .needs = Frames | Video},
    {.name = optionNames::quality,
     .valueName = "q",
     .help = "With --frames and a lossy video: the encoder's constant quality, lower for better and "
             "larger: H.264 (.mp4, .mkv) 0 to 51 (18), VP9 (.webm) 0 to 63 (31).",
     .modes = Render,
     .needs = Frames | Video},
    {.name = optionNames::colours,
     .valueName = "name",
     .help = "With --render: the colour map of --density, which it implies: one of %1, or one with _r "
             "after it, reversed (ember; viridis_r on a light --background); or, named with a slash or "
             "a dot (./name), a palette file of 2 to 256 colours, GIMP's .gpl or a colour a line, "
             "r,g,b or #rrggbb; or its colours, #rrggbb,#rrggbb,..., as a recipe keeps them. With "
             "--export and --colour-by: the points' colours.",
     .inRecipe = true,
     .modes = picture | Export,
     .needs = Density},
    {.name = optionNames::shade,
     .valueName = "how",
     .help = "With --density: how visits become shades: log, linear, sqrt or eqhist (log).",
     .inRecipe = true,
     .modes = picture,
     .needs = Density},
    {.name = optionNames::gamma,
     .valueName = "g",
     .help = "With --density: each shade t becomes t^(1/g), g from 0.1 to 10 (1).",
     .inRecipe = true,
     .modes = picture,
     .needs = Density},
    {.name = optionNames::colourBy,
     .valueName = "what",
     .help = "With --density: colour each visited pixel by the mean depth or the mean step of its "
             "visits, depth or time, instead of by their count. With --export FILE.ply: each point by "
             "its depth or its step, from the least to the greatest of those written.",
     .inRecipe = true,
     .modes = picture | Export,
     .needs = Density},
    {.name = optionNames::depth,
     .valueName = "bits",
     .help = "With --density: bits a channel of the PNG, 8 or 16, its shades then at their very places "
             "in the map (8).",
     .inRecipe = true,
     .modes = picture,
     .needs = Density},
    {.name = optionNames::supersample,
     .valueName = "n",
     .help = "With --render: each pixel made of the n x n pixels of the picture at n times the scale, "
             "n from 1 to 8 (1): the orbit's share of them blended over what lies beneath, or with "
             "--density their visits summed. The axes and \"end\" are drawn at the picture's own "
             "size.",
     .inRecipe = true,
     .modes = Render},
    {.name = optionNames::smooth,
     .valueName = "radius",
     .help = "With --density: spread each pixel's visits over up to <radius> pixels where they are "
             "few, less where they are many, radius from 0 to 32 (0).",
     .inRecipe = true,
     .modes = Render,
     .needs = Density},
    {.name = optionNames::background,
     .valueName = "colour",
     .help = "With --render: what is not drawn on, #rrggbb, a colour's name, or transparent (for PNG) "
             "(black).",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::stereo,
     .valueName = "layout",
     .help = "With --render: two views in one picture, each eye's the view turned about the picture's "
             "vertical axis (theta's), the left eye's by -<degrees>/2 of --eye-angle and the right "
             "eye's by +<degrees>/2: anaglyph (red from the left eye, green and blue from the right, "
             "for red-cyan glasses), side-by-side (left eye left) or cross (right eye left, for "
             "crossed eyes), the last two twice as wide; the explorer shows the anaglyph (key A).",
     .inRecipe = true,
     .modes = picture},
    {.name = optionNames::eyeAngle,
     .valueName = "degrees",
     .help = "With --stereo: the angle between the two eyes' views, above 0 and at most 45 (4).",
     .inRecipe = true,
     .modes = picture,
     .needs = StereoPair},
    {.name = optionNames::strips,
     .valueName = "n",
     .help = "With --render: draw the PNG in <n> horizontal strips, written as they come; chosen by "
             "itself above 32 million pixels.",
     .modes = Render},
    // Read before the rest of the line (recipe.h).
    {.name = optionNames::recipe,
     .valueName = "png",
     .help = "With --render or --explore: the picture's options kept in <png>, a picture orbitplot "
             "made; those given beside them override them.",
     .modes = picture},
    {.name = optionNames::analyse,
     .help = "Print the orbit's Lyapunov exponents, dimensions and figures."},
    {.name = optionNames::exportData,
     .valueName = "file",
     .help = "Write the orbit's points to <file> as data, a row a step."},
    {.name = optionNames::skip,
     .valueName = "n",
     .help = "With --render, --analyse or --export: leave out the first <n> steps (0 for --render, "
             "10000 for the others).",
     .inRecipe = true,
     .modes = anyMode},
    {.name = optionNames::json, .help = "With --analyse: print one JSON object.", .modes = Analyse},
    // The map's parameters go with every mode and with the window.
    {.name = optionNames::set,
     .valueName = "name=value",
     .help = "Another member of the map's family: its parameter <name> (w11 to w33, gain, mix, zshift, "
             "steepness, or the start x0, y0, z0) set to <value>, a finite number read exactly; may be "
             "given again, or as a=1,b=2.",
     .inRecipe = true,
     .repeats = true},
    {.name = optionNames::map,
     .valueName = "file",
     .help = "The map's parameters from <file>, one NAME = VALUE a line, # beginning a comment."},
    {.name = optionNames::printMap,
     .help = "Print the map that --set and --map make, every parameter, as --map reads it."},
    // The scans, each an orbit for every value of a parameter or pair of
    // them; their options are read apart from the pictures' (scanline.h).
    {.name = optionNames::orbitDiagram,
     .valueName = "range",
     .help = "With --render: an orbit diagram, <range> NAME:FROM:TO, its columns the parameter NAME "
             "from FROM to TO, "
             "each the orbit of --steps (10000) after --skip (1000) of that member, its --coordinate "
             "counted in the rows where it lies.",
     .inRecipe = true},
    {.name = optionNames::lyapunovMap,
     .valueName = "ranges",
     .help = "With --render or --export: <ranges> NAME1:FROM:TO,NAME2:FROM:TO, each pixel the largest "
             "Lyapunov exponent of the member at that pair of values, NAME1 across, NAME2 upwards, "
             "over --steps (10000) after --skip (1000).",
     .inRecipe = true},
    {.name = optionNames::coordinate,
     .valueName = "which",
     .help = "With --orbit-diagram: what a column plots, x, y, z, or screen, the view's upward "
             "coordinate (x).",
     .inRecipe = true},
    {.name = optionNames::valueRange,
     .valueName = "low:high",
     .help = "With --orbit-diagram: the values the rows span, bottom to top (-1.5:1.5).",
     .inRecipe = true},
    {.name = optionNames::legend,
     .help = "With --lyapunov-map and --render: a colour bar below the picture, naming the colour of "
             "orbits that diverge.",
     .inRecipe = true},
    {.name = optionNames::tileRange,
     .valueName = "a:b",
     .help = "With --lyapunov-map and --export: only rows <a> to <b> of the scan, from the top, to "
             "split a scan over machines."},
    {.name = optionNames::section,
     .valueName = "axis=value",
     .help = "With --render: a Poincare section, the points where the orbit of --steps (10000000) "
             "after --skip (1000) crosses the plane <axis> (x, y or z) = <value>, in the plane's other "
             "two coordinates, each between the two states on either side.",
     .inRecipe = true},
    {.name = optionNames::sectionDirection,
     .valueName = "which",
     .help = "With --section: the crossings drawn, up, down or both (both).",
     .inRecipe = true},
    {.name = optionNames::search,
     .valueName = "n",
     .help = "Walk <n> random members near the map, 1 to 10000000, over --steps (10000) after --skip "
             "(1000), and print each whose orbit stays bounded, does not settle and has a positive "
             "largest exponent: its exponents, its Kaplan-Yorke dimension and its --set; with --render "
             "DIR/, a thumbnail of each in DIR with its recipe."},
    {.name = optionNames::spread,
     .valueName = "f",
     .help = "With --search: each parameter within the fraction <f> of its value, above 0 and at "
             "most 1 (0.05)."},
    {.name = optionNames::seed,
     .valueName = "s",
     .help = "With --search: the seed of its members, a whole number, the same members for the same "
             "seed (1)."},
    {.name = optionNames::assemble,
     .valueName = "pieces",
     .help = "Join the pieces of a split --lyapunov-map, .npy files named after it, into --export's file or "
             "--render's picture."},
};

} // namespace

// Gives a view of the table and not a copy. The table is constant and exists for the whole run, so
// the span and pointers to its rows can be kept freely. Callers that go through it meet the
// options in the order of the rows, so moving a row changes what they see first.
std::span<const Option> options()
{
    // The span takes its length from the array's type, so a new row is included without a count to
    // keep up to date.
    return table;
}

// Looks a row up by its long name, given without dashes. The result is null where no row has that
// name, so a caller that passes on a user's word has to test it. The one-letter short name is not
// looked at, unlike in the parser's own search, which accepts either: a caller that holds a short
// name has to find the long one first.
const Option* optionNamed(std::string_view name)
{
    // Whole names are compared, so upper and lower case differ and a shortened name finds nothing.
    // Rows are tried from the top; if two ever had the same name, options() would show both but
    // the second could not be reached from here.
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [name](const Option& option) { return option.name == name; });
    // The end of the array lies one past the last row and must not be read, so it is turned into
    // null. Any other result points at the row inside the table, and subtracting options().data()
    // from it gives the row's place there.
    return found == std::end(table) ? nullptr : found;
}

// Puts a set of mode bits into words by naming the option that stands for each mode, with its two
// dashes. Commas part the names and "or" stands before the last one, with no comma beside it. The
// bits are tested one at a time, so a mask such as picture | Export works as well as a single
// mode.
std::string modeNames(unsigned modes)
{
    // The names are gathered before any are joined, because what goes between two of them depends
    // on which is the last, and that is known only when every bit has been tested.
    std::vector<std::string> names;
    // The order of these pairs is the order of the names in the result, whatever values the bits
    // have. A bit that has no pair here is passed over without a word. std::pair is written out
    // for each entry because the loop could not deduce a type from bare nested braces.
    for (const auto& [mode, name] : {std::pair{Render, optionNames::render}, std::pair{Explore, optionNames::explore},
                                     std::pair{Analyse, optionNames::analyse},
                                     std::pair{Export, optionNames::exportData}})
        if (modes & mode)
            names.push_back("--" + std::string(name));
    // Reached with no bits set, or with none that has a pair above. Returning here also keeps
    // names.back() below from being called on an empty vector, which is undefined.
    if (names.empty())
        return {};
    std::string list;
    // Joins all names but the last, with a comma before each except the first. For four names the
    // loop runs with k at 0, 1 and 2 and leaves "a, b, c"; for two it runs once and leaves "a";
    // for one it does not run. Writing k + 1 < size() avoids a subtraction from an unsigned size,
    // which would wrap around at zero.
    for (std::size_t k = 0; k + 1 < names.size(); ++k)
        list += (k ? ", " : "") + names[k];
    // A single name is returned as it is, since list is empty then and would put a stray " or " in
    // front. For picture, two names, the result has the form "a or b"; for anyMode, four names, it
    // is "a, b, c or d".
    return names.size() < 2 ? names.back() : list + " or " + names.back();
}

} // namespace cli
