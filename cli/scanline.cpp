/*
 * Turns a parsed command line into the request of one scan, or into the sentence that refuses it.
 * scanAsked() reads which scan options are set into a Modes, then passes one ScanLine by reference
 * through a chain of checks, each filling in fields or refusing; the first refusal ends the run.
 * The order counts: modeAsked() comes first, since the later steps rely on exactly one mode being
 * set. The steps, skip and size are gathered in an Extent before the request of the chosen scan is
 * filled from it. The map's parameters come later, through checkScanMap(), which needs the
 * finished ScanLine for its kind, sweeps and spread.
 */
#include "scanline.h"
#include "colouroption.h"
#include "givenwords.h"

#include "arguments.h"
#include "colournames.h"
#include "message.h"
#include "numbertext.h"
#include "optiontable.h"
#include "wordtext.h"

#include "orbit/mapparameters.h"
#include "shading/colourmaps.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace cli {

namespace {

namespace named = optionNames;

// Takes a std::string so that a literal or a finished Message converts at the call. What it
// returns fits a Checked with or without a value, so the same call serves extentAsked() and
// scanAsked() as well as the plain checks.
orbitplot::Refused<std::string> refused(std::string why)
{
    // The qualification is needed: the bare name would find this very function and recurse without
    // end.
    return orbitplot::refused(std::move(why));
}

// A whole number of digits alone.
std::optional<std::int64_t> whole(const std::string& bytes)
{
    std::int64_t value = 0;
    // Testing for digits first keeps out a leading minus, which from_chars would take for a signed
    // type, so a result is never negative and callers need test only the bounds they set. The
    // empty text needs its own test, because all_of holds for an empty range.
    if (bytes.empty() || !std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto read = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    // With digits alone, what can still fail is the size: 9223372036854775808 is one more than 64
    // signed bits hold and gives nothing, not a wrapped or clamped number.
    if (read.ec != std::errc() || read.ptr != bytes.data() + bytes.size())
        return std::nullopt;
    return value;
}

// A finite number, read exactly as --set reads it.
std::optional<double> exact(const std::string& text)
{
    return orbit::readExact(text);
}

// NAME:FROM:TO.
std::optional<scan::ParameterSweep> sweepOf(const std::string& text)
{
    const std::vector<std::string> parts = split(text, ':');
    // Exactly three parts, so a fourth field is refused rather than ignored.
    if (parts.size() != 3)
        return std::nullopt;
    const auto index = orbit::parameterIndex(parts[0]);
    const auto from = exact(parts[1]);
    const auto to = exact(parts[2]);
    if (!index || !from || !to)
        return std::nullopt;
    // The ends are kept in the order given. No test here asks that FROM lie below TO, so code
    // using a sweep must not take that for granted.
    return scan::ParameterSweep{*index, *from, *to};
}

// (1 + |mix|) max(1, |steepness|) at every corner of the scan, within what
// the fault watch vouches for (mapparameters.h).
bool watchable(orbit::MapParameters map, const std::vector<scan::ParameterSweep>& sweeps)
{
    // Corners are enough: the product grows with |mix| and with |steepness|, and over an interval
    // the absolute value is largest at one of the ends. Two sweeps give 4 corners; none gives 1,
    // which is the map as it stands.
    const std::size_t corners = std::size_t(1) << sweeps.size();
    for (std::size_t corner = 0; corner < corners; ++corner) {
        // Bit k of the corner's number picks the end of sweep k. With two sweeps, corner 2 is
        // binary 10: the first sweep stands at its from, the second at its to. The map was passed
        // by value, so the caller's own is not changed.
        for (std::size_t k = 0; k < sweeps.size(); ++k)
            orbit::parameterAt(map, sweeps[k].parameter) = corner >> k & 1 ? sweeps[k].to : sweeps[k].from;
        const double mix = map.scalars.mix;
        const double steepness = map.scalars.steepness;
        // Written as a negated <= so that a NaN, for which every comparison is false, counts as
        // not watchable. A mix of 1 with a steepness of 0.5 gives 2 * 1 = 2, because a steepness
        // below 1 in size counts as 1.
        if (!((1 + std::abs(mix)) * std::max(1.0, std::abs(steepness)) <= orbit::mostSteepness))
            return false;
    }
    return true;
}

// The options that only a scan takes.
constexpr std::string_view scanOnly[] = {named::coordinate, named::valueRange, named::legend, named::tileRange,
                                     named::sectionDirection, named::spread, named::seed};

// The options a scan takes, beside its own.
constexpr std::string_view taken[] = {named::render,  named::exportData, named::steps,    named::skip,
                                   named::size,    named::set,        named::map,      named::threads,
                                   named::colours, named::shade,      named::gamma,    named::background,
                                   named::view,    named::coordinate, named::valueRange, named::legend,
                                   named::tileRange, named::orbitDiagram, named::lyapunovMap, named::assemble,
                                   named::section, named::sectionDirection, named::search, named::spread,
                                   named::seed,    named::recipe};

// --colours, --shade and --gamma, into `style`.
orbitplot::Checked<std::string> styleAsked(const GivenWords& parser, shading::DensityStyle& style)
{
    // An option not given leaves its field of the style as it was, so the defaults already in
    // `style` stand. The checks before this one let the three options through for the orbit
    // diagram and the section alone.
    if (parser.isSet(named::colours)) {
        // A palette as a picture takes it; a map's name as the scans say it.
        const std::string text = parser.value(named::colours);
        // A palette file or a text starting with # goes to coloursAsked(), whose own refusal is
        // passed on unchanged; any other text is looked up as a colour map's name.
        if (namesPaletteFile(text) || text.starts_with('#')) {
            const ColoursRead read = coloursAsked(text, {});
            if (!read.map)
                return orbitplot::refused(read.refusal);
            style.colours = read.map;
        } else {
            style.colours = shading::colourMapNamed(text);
        }
        // An unknown name shows up here as an empty result of the lookup.
        if (!style.colours)
            return refused(Message("--colours takes the name of a colour map that --help lists, not '%1'")
                               .arg(parser.value(named::colours)));
    }
    if (parser.isSet(named::shade)) {
        // The position in this list is cast to shading::Shading, so its order must match that
        // enumeration: sqrt is at 2 and becomes the enumerator with value 2. Adding or moving a
        // name means changing both.
        const std::vector<std::string> names{"log", "linear", "sqrt", "eqhist"};
        const auto which = std::find(names.begin(), names.end(), parser.value(named::shade)) - names.begin();
        // find() gives the end for an unknown word, which makes the difference the size of the
        // list, 4, and not a valid position.
        if (which == std::ptrdiff_t(names.size()))
            return refused(Message("--shade takes one of log, linear, sqrt, eqhist, not '%1'")
                               .arg(parser.value(named::shade)));
        style.shade = shading::Shading(which);
    }
    if (parser.isSet(named::gamma)) {
        const auto gamma = exact(parser.value(named::gamma));
        // Both bounds are included: 0.1 and 10 pass. The negated comparisons would also turn away
        // a NaN.
        if (!gamma || !(*gamma >= 0.1) || !(*gamma <= 10))
            return refused(Message("--gamma takes a number from 0.1 to 10, not '%1'")
                               .arg(parser.value(named::gamma)));
        style.gamma = *gamma;
    }
    return {};
}

// Which scan the line asks for.
struct Modes {
    // Several flags may be set at first, as the line may name several scans; modeAsked() refuses
    // that, and after it exactly one holds.
    bool diagram = false;
    bool lyapunov = false;
    bool assemble = false;
    bool section = false;
    bool search = false;

    bool any() const { return diagram || lyapunov || assemble || section || search; }
    std::string_view name() const
    {
        // The order of the tests matters only while more than one flag is set. Assemble is what
        // remains when the others are false, so with no flag set this would name it too: ask any()
        // first.
        return diagram    ? named::orbitDiagram
               : lyapunov ? named::lyapunovMap
               : section  ? named::section
               : search   ? named::search
                          : named::assemble;
    }
    ScanLine::Kind kind() const
    {
        // The same chain as name(), to be changed together with it, or a refusal would name one
        // scan while another is run.
        return diagram    ? ScanLine::Kind::OrbitDiagram
               : lyapunov ? ScanLine::Kind::LyapunovMap
               : section  ? ScanLine::Kind::Section
               : search   ? ScanLine::Kind::Search
                          : ScanLine::Kind::Assemble;
    }
};

// Presence alone sets a flag. A scan option with a malformed value still chooses its scan, and the
// value is refused later by the function that reads it.
Modes modesOf(const GivenWords& parser)
{
    Modes modes;
    modes.diagram = parser.isSet(named::orbitDiagram);
    modes.lyapunov = parser.isSet(named::lyapunovMap);
    modes.assemble = parser.isSet(named::assemble);
    modes.section = parser.isSet(named::section);
    modes.search = parser.isSet(named::search);
    return modes;
}

// A scan's own option given without any scan.
orbitplot::Checked<std::string> noStrayScanOption(const GivenWords& parser)
{
    // The first option found in the order of the list is the one reported. The last arm of the
    // choice serves --legend and --tile-range, so a new entry in scanOnly needs an arm of its own
    // unless it belongs to the Lyapunov map.
    for (const std::string_view name : scanOnly)
        if (parser.isSet(name))
            return refused(Message("--%1 goes with --%2")
                               .arg(name, name == named::coordinate || name == named::valueRange
                                              ? named::orbitDiagram
                                          : name == named::sectionDirection ? named::section
                                          : name == named::spread || name == named::seed ? named::search
                                                                            : named::lyapunovMap));
    return {};
}

// One scan at a time, with only the options a scan takes.
orbitplot::Checked<std::string> modeAsked(const GivenWords& parser, const Modes& modes)
{
    // The two names are searched for from opposite ends of the same order, diagram, lyapunov,
    // assemble, section, search, so they always differ. With diagram, assemble and search all
    // given, the refusal names the diagram and the search.
    if (int(modes.diagram) + int(modes.lyapunov) + int(modes.assemble) + int(modes.section) + int(modes.search) > 1)
        return refused(Message("--%1 does not go with --%2")
                           .arg(modes.diagram    ? named::orbitDiagram
                                : modes.lyapunov ? named::lyapunovMap
                                : modes.assemble ? named::assemble
                                                 : named::section,
                                modes.search    ? named::search
                                : modes.section ? named::section
                                : modes.assemble ? named::assemble
                                                 : named::lyapunovMap));
    // An allowlist: an option added to the program is refused with a scan until it is put into
    // `taken`. Being listed there only means that some scan takes it; the functions that follow
    // refuse it for the scans that do not.
    for (const std::string& name : parser.optionNames())
        if (std::find(std::begin(taken), std::end(taken), name) == std::end(taken))
            return refused(Message("--%1 does not go with --%2").arg(name, modes.name()));
    // Bare words are the further pieces of --assemble; with the other scans they have no meaning.
    if (!modes.assemble && !parser.positional().empty())
        return refused(Message("unexpected argument '%1'").arg(parser.positional().front()));
    return {};
}

// What a search writes: only thumbnails, into a folder, and no picture options.
orbitplot::Checked<std::string> searchOutputAsked(const GivenWords& parser, const Modes& modes, ScanLine& line)
{
    const bool rendering = parser.isSet(named::render);
    const bool exporting = parser.isSet(named::exportData);
    if (modes.search && exporting)
        return refused("--export does not go with --search, which prints what it finds");
    // For a search --render names a folder, so its path is read here and outputAsked() leaves it
    // alone. An empty path fails the test for the closing slash and is refused with the rest.
    if (modes.search && rendering) {
        line.renderPath = parser.value(named::render);
        if (!line.renderPath.ends_with('/') || line.renderPath.starts_with('-'))
            return refused(Message("--render with --search takes a folder, named with a / at its end, for the "
                                          "thumbnails, not '%1'")
                               .arg(line.renderPath));
    }
    for (const std::string_view name : {named::spread, named::seed})
        if (parser.isSet(name) && !modes.search)
            return refused(Message("--%1 goes with --search").arg(name));
    // These options are in `taken` because other scans use them, so modeAsked() has let them
    // through and they have to be turned away here.
    if (modes.search) {
        for (const std::string_view name : {named::size, named::view, named::colours, named::shade, named::gamma,
                                         named::background})
            if (parser.isSet(name))
                return refused(Message("--%1 does not go with --search, which prints what it finds").arg(name));
    }
    return {};
}

// --render FILE.png or --export FILE.npy, whichever the scan writes.
orbitplot::Checked<std::string> outputAsked(const GivenWords& parser, const Modes& modes, ScanLine& line)
{
    const bool rendering = parser.isSet(named::render);
    const bool exporting = parser.isSet(named::exportData);
    const std::string_view mode = modes.name();
    if ((modes.diagram || modes.section) && exporting)
        return refused(Message("--export does not go with --%1; it draws a picture, --render").arg(mode));
    // A search may have neither output, as it prints what it finds; the other scans would have
    // nowhere to put their result.
    if (!rendering && !exporting && !modes.search)
        return refused(Message("--%1 needs --render FILE%2")
                           .arg(mode, modes.diagram || modes.section ? std::string()
                                                                     : std::string(" or --export FILE.npy")));
    if (rendering && exporting)
        return refused(Message("--%1 writes --render or --export, not both").arg(mode));
    // The search is left out because its folder would be judged as a file name here;
    // searchOutputAsked() has already stored it.
    if (rendering && !modes.search) {
        line.renderPath = parser.value(named::render);
        // A lone - stands for standard output. Any other name with a leading -, such as -out.png,
        // is refused, since it looks like an option.
        if (line.renderPath.empty() || (line.renderPath.starts_with('-') && line.renderPath != "-"))
            return refused("--render needs a file name, or - for standard output");
        const std::string suffix = lowered(suffixOf(line.renderPath));
        // The suffix is compared in lower case, so plot.PNG passes. A name without a suffix passes
        // too, and standard output has no suffix to test.
        if (line.renderPath != "-" && !suffix.empty() && suffix != "png")
            return refused(Message("a scan is written as PNG, not %1").arg(suffix));
    }
    if (exporting) {
        line.exportPath = parser.value(named::exportData);
        if (line.exportPath.empty() || (line.exportPath.starts_with('-') && line.exportPath != "-"))
            return refused("--export needs a file name, or - for standard output");
        // Stricter than --render: a name without a suffix is refused here, because an empty suffix
        // is not npy.
        if (line.exportPath != "-" && lowered(suffixOf(line.exportPath)) != "npy")
            return refused(Message("--export of a scan writes .npy, not '%1'").arg(line.exportPath));
    }
    return {};
}

// The options that belong to one scan, given with another.
orbitplot::Checked<std::string> belongingAsked(const GivenWords& parser, const Modes& modes, ScanLine& line)
{
    const bool rendering = parser.isSet(named::render);
    const bool exporting = parser.isSet(named::exportData);
    if (parser.isSet(named::legend) && !(modes.lyapunov || modes.assemble))
        return refused("--legend goes with --lyapunov-map");
    // outputAsked() has refused --render together with --export, so a legend that passes here
    // belongs to a run that draws a picture and exports nothing.
    if (parser.isSet(named::legend) && !rendering)
        return refused("--legend goes with --render");
    line.legend = parser.isSet(named::legend);
    for (const std::string_view name : {named::coordinate, named::valueRange})
        if (parser.isSet(name) && !modes.diagram)
            return refused(Message("--%1 goes with --orbit-diagram").arg(name));
    // A search given one of these was refused before, so this test turns away the Lyapunov map and
    // --assemble.
    for (const std::string_view name : {named::colours, named::shade, named::gamma})
        if (parser.isSet(name) && !modes.diagram && !modes.section)
            return refused(Message("--%1 goes with --orbit-diagram or --section").arg(name));
    if (parser.isSet(named::sectionDirection) && !modes.section)
        return refused("--section-direction goes with --section");
    // Choosing rows is for a map that is exported; a rendered one is drawn without a choice of
    // rows.
    if (parser.isSet(named::tileRange) && !(modes.lyapunov && exporting))
        return refused("--tile-range goes with --lyapunov-map and --export");
    return {};
}

// --threads and --background, which every scan but the search takes.
orbitplot::Checked<std::string> sharedAsked(const GivenWords& parser, ScanLine& line)
{
    if (parser.isSet(named::threads)) {
        const auto threads = whole(parser.value(named::threads));
        // The upper bound also keeps the cast to int below from losing anything.
        if (!threads || *threads < 1 || *threads > 1024)
            return refused(Message("--threads takes a whole number from 1 to 1024, not '%1'")
                               .arg(parser.value(named::threads)));
        line.threads = int(*threads);
    }
    if (parser.isSet(named::background)) {
        const std::string text = parser.value(named::background);
        const std::optional<NamedColour> colour = colourNamed(text);
        // The background must be opaque: a colour whose alpha is below the full 16-bit value is
        // refused, even if its name or notation is otherwise understood. Blanks around the text
        // are refused separately.
        if (spaceAround(text) || !colour || colour->alpha < 0xffff)
            return refused(Message("--background of a scan takes #rrggbb or the name of a colour, not '%1'")
                               .arg(text));
        line.background = colour->rgba();
    }
    return {};
}

// --assemble's pieces, which were made with their own options.
orbitplot::Checked<std::string> assembleAsked(const GivenWords& parser, ScanLine& line)
{
    // The extent and the map are settled in the pieces already, so an option that would set them
    // again is refused rather than ignored.
    for (const std::string_view name : {named::steps, named::skip, named::size, named::set, named::map, named::threads})
        if (parser.isSet(name))
            return refused(Message("--%1 does not go with --assemble, whose pieces are made").arg(name));
    // The first piece is the option's own value and the others are the line's bare words, in the
    // order given: --assemble a.npy b.npy c.npy gives a, b, c.
    line.pieces = {parser.value(named::assemble)};
    line.pieces.insert(line.pieces.end(), parser.positional().begin(), parser.positional().end());
    // Even a lone - is refused, so a piece cannot come from standard input.
    for (const std::string& piece : line.pieces)
        if (piece.empty() || piece.starts_with('-'))
            return refused(Message("--assemble takes the names of the pieces, not '%1'").arg(piece));
    return {};
}

// How long the orbit runs and how large the picture is.
struct Extent {
    // The zeros do not last: extentAsked() writes steps and skip from the scan's defaults before
    // it looks at the options. Width and height start at their defaults here, as these do not
    // depend on the scan.
    std::int64_t steps = 0;
    std::int64_t skip = 0;
    int width = ScanLine::defaultWidth;
    int height = ScanLine::defaultHeight;
};

// --steps, --skip and --size.
orbitplot::Checked<std::string, Extent> extentAsked(const GivenWords& parser, const Modes& modes)
{
    Extent extent;
    // A section has its own default number of steps, so the mode has to be known before the extent
    // is read.
    extent.steps = modes.section ? ScanLine::defaultSectionSteps : ScanLine::defaultSteps;
    extent.skip = ScanLine::defaultSkip;
    if (parser.isSet(named::steps)) {
        const auto given = whole(parser.value(named::steps));
        if (!given || *given < 1 || *given > 1'000'000'000'000)
            return refused(Message("--steps takes a whole number from 1 to 1000000000000, not '%1'")
                               .arg(parser.value(named::steps)));
        extent.steps = *given;
    }
    if (parser.isSet(named::skip)) {
        const auto given = whole(parser.value(named::skip));
        // Measured against the steps in force, so --steps must be read first. With --steps 100 the
        // largest skip is 99, which leaves one step to use.
        if (!given || *given >= extent.steps)
            return refused(Message("--skip takes a whole number from 0 to %1, one less than the steps, not '%2'")
                               .arg(extent.steps - 1)
                               .arg(parser.value(named::skip)));
        extent.skip = *given;
    } else if (extent.skip >= extent.steps) {
        // A short run may have fewer steps than the default skip. As the user did not ask for that
        // skip, it is dropped to 0 instead of being refused.
        extent.skip = 0;
    }
    if (parser.isSet(named::size)) {
        const std::string text = parser.value(named::size);
        const std::vector<std::string> parts = split(text, 'x');
        const auto w = parts.size() == 2 ? whole(parts[0]) : std::nullopt;
        const auto h = parts.size() == 2 ? whole(parts[1]) : std::nullopt;
        // A text that is not two parts around an x leaves both sides empty and is refused here
        // with the numbers out of range. The bounds also make the casts to int below exact.
        if (!w || !h || *w < 16 || *w > 65535 || *h < 16 || *h > 65535)
            return refused(Message("--size takes WxH, each from 16 to 65535, not '%1'").arg(text));
        extent.width = int(*w);
        extent.height = int(*h);
    }
    return extent;
}

// --search N with its --spread and --seed.
orbitplot::Checked<std::string> searchAsked(const GivenWords& parser, const Extent& extent, ScanLine& line)
{
    // A reference into the line: values are stored as they are read, so after a refusal the
    // request is half filled. scanAsked() then returns the refusal and drops the line.
    scan::SearchRequest& request = line.search;
    const auto members = whole(parser.value(named::search));
    if (!members || *members < 1 || *members > 10'000'000)
        return refused(Message("--search takes a whole number from 1 to 10000000, not '%1'")
                           .arg(parser.value(named::search)));
    request.members = *members;
    if (parser.isSet(named::spread)) {
        const auto spread = exact(parser.value(named::spread));
        // Zero is refused and 1 is accepted. checkScanMap() relies on this range when it takes 1 +
        // spread, between 1 and 2, as the largest factor.
        if (!spread || !(*spread > 0) || !(*spread <= 1))
            return refused(Message("--spread takes a number above 0 and at most 1, not '%1'")
                               .arg(parser.value(named::spread)));
        request.spread = *spread;
    }
    if (parser.isSet(named::seed)) {
        const std::string text = parser.value(named::seed);
        // Digits alone, as QString::toULongLong reads them with nothing
        // around them.
        std::uint64_t seed = 0;
        // The seed is read as unsigned because whole() stops at 9223372036854775807, about half of
        // the range promised. One past the top, 18446744073709551616, comes back as an error code
        // and is refused.
        const auto read = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (text.empty() || !whole(text.substr(0, 1)) || read.ec != std::errc() ||
            read.ptr != text.data() + text.size())
            return refused(Message("--seed takes a whole number from 0 to 18446744073709551615, not '%1'")
                               .arg(text));
        request.seed = seed;
    }
    // Width and height are not passed on: a search has no picture size, and --size was refused for
    // it earlier.
    request.steps = extent.steps;
    request.skip = extent.skip;
    return {};
}

// --section AXIS=VALUE with its --section-direction and picture style.
orbitplot::Checked<std::string> sectionAsked(const GivenWords& parser, const Extent& extent, ScanLine& line)
{
    const std::string text = parser.value(named::section);
    const std::size_t equals = text.find('=');
    const std::string axis = text.substr(0, equals);
    // The value is looked for only behind an = that has something before it. Without the test for
    // npos, npos + 1 would wrap to 0 and the whole text would be read as the number. For x=0.5 the
    // = is at 1, the axis is x and the value 0.5.
    const auto value = equals > 0 && equals != std::string::npos ? exact(text.substr(equals + 1)) : std::nullopt;
    const std::vector<std::string> axes{"x", "y", "z"};
    const auto axisAt = std::find(axes.begin(), axes.end(), axis);
    if (!value || axisAt == axes.end())
        return refused(Message("--section takes AXIS=VALUE, x, y or z and a finite number, not '%1'")
                           .arg(text));
    if (parser.isSet(named::view))
        return refused("--view does not go with --section, which draws the plane itself");
    scan::SectionRequest& request = line.section;
    // The axis is its position in the list above: x is 0, y is 1, z is 2.
    request.axis = int(axisAt - axes.begin());
    request.value = *value;
    request.steps = extent.steps;
    request.skip = extent.skip;
    request.width = extent.width;
    request.height = extent.height;
    if (parser.isSet(named::sectionDirection)) {
        const std::string which = parser.value(named::sectionDirection);
        const std::vector<std::string> names{"up", "down", "both"};
        const auto at = std::find(names.begin(), names.end(), which);
        if (at == names.end())
            return refused(Message("--section-direction takes up, down or both, not '%1'").arg(which));
        // Cast from the position in the list, so up, down, both must stay in the order of the
        // enumeration.
        request.direction = scan::SectionRequest::Direction(at - names.begin());
    }
    return styleAsked(parser, line.style);
}

// The orbit diagram's --coordinate, --view and --value-range.
orbitplot::Checked<std::string> diagramAxesAsked(const GivenWords& parser, scan::OrbitDiagramRequest& request)
{
    if (parser.isSet(named::coordinate)) {
        const std::string which = parser.value(named::coordinate);
        const std::vector<std::string> names{"x", "y", "z", "screen"};
        const auto at = std::find(names.begin(), names.end(), which);
        if (at == names.end())
            return refused(Message("--coordinate takes x, y, z or screen, not '%1'").arg(which));
        // The list's order must match scan::Coordinate, as the position is cast to it. This has to
        // happen before --view is read, which depends on the coordinate chosen.
        request.coordinate = scan::Coordinate(at - names.begin());
    }
    if (parser.isSet(named::view)) {
        const std::string angleText = parser.value(named::view);
        const std::vector<std::string> angles = split(angleText, ',');
        std::optional<double> a[3];
        // The loop reads nothing unless there are exactly three angles; the optionals then stay
        // empty and the test below refuses the text.
        for (int k = 0; k < 3 && angles.size() == 3; ++k)
            a[k] = exact(angles[k]);
        if (!a[0] || !a[1] || !a[2])
            return refused(
                Message("--view takes three finite angles in degrees, theta,phi,rho, not '%1'").arg(angleText));
        // Without --coordinate the request's own default is what is compared. Angles that cannot
        // be read are reported before this mismatch.
        if (request.coordinate != scan::Coordinate::Screen)
            return refused("--view goes with --coordinate screen");
        request.theta = *a[0];
        request.phi = *a[1];
        request.rho = *a[2];
    }
    if (parser.isSet(named::valueRange)) {
        const std::string rangeText = parser.value(named::valueRange);
        const std::vector<std::string> ends = split(rangeText, ':');
        const auto low = ends.size() == 2 ? exact(ends[0]) : std::nullopt;
        const auto high = ends.size() == 2 ? exact(ends[1]) : std::nullopt;
        // Equal ends are refused, as the range would have no height. The difference must be finite
        // too: -1e308:1e308 has two finite ends, but their distance overflows to infinity.
        if (!low || !high || !(*low < *high) || !std::isfinite(*high - *low))
            return refused(Message("--value-range takes LOW:HIGH, two finite numbers, the lower first, "
                                          "not '%1'")
                               .arg(rangeText));
        request.low = *low;
        request.high = *high;
    }
    return {};
}

// --orbit-diagram NAME:FROM:TO with its axes and picture style.
orbitplot::Checked<std::string> diagramAsked(const GivenWords& parser, const Extent& extent, ScanLine& line)
{
    const std::string text = parser.value(named::orbitDiagram);
    const auto across = sweepOf(text);
    if (!across)
        return refused(Message("--orbit-diagram takes NAME:FROM:TO, a parameter of the map and two finite "
                                      "numbers, not '%1'")
                           .arg(text));
    scan::OrbitDiagramRequest& request = line.diagram;
    request.across = *across;
    request.width = extent.width;
    request.height = extent.height;
    request.steps = extent.steps;
    request.skip = extent.skip;
    // The axes are read into the request before the style, so a fault in them is the one reported
    // when both are wrong.
    if (const auto axes = diagramAxesAsked(parser, request); !axes)
        return axes;
    return styleAsked(parser, line.style);
}

// --tile-range A:B, the rows of the Lyapunov map this run exports.
orbitplot::Checked<std::string> tileRangeAsked(const GivenWords& parser, int height, ScanLine& line)
{
    const std::string range = parser.value(named::tileRange);
    const std::vector<std::string> ends = split(range, ':');
    // Rows are never negative: -1 stands for a row not read.
    const std::int64_t first = ends.size() == 2 ? whole(ends[0]).value_or(-1) : -1;
    const std::int64_t last = ends.size() == 2 ? whole(ends[1]).value_or(-1) : -1;
    // Both rows are included: 0:0 is a single row, and at a height of 100 the whole map is 0:99.
    // Since the height is at most 65535, the casts below are exact.
    if (first < 0 || last < 0 || first > last || last >= height)
        return refused(Message("--tile-range takes A:B, rows from 0 to %1 counted from the top, A not "
                                      "above B, not '%2'")
                           .arg(height - 1)
                           .arg(range));
    line.lyapunov.firstRow = int(first);
    line.lyapunov.lastRow = int(last);
    // Records that the rows were asked for, which the row numbers alone would not tell when they
    // cover the whole map.
    line.tiled = true;
    return {};
}

// --lyapunov-map NAME1:FROM:TO,NAME2:FROM:TO with its --tile-range.
orbitplot::Checked<std::string> lyapunovAsked(const GivenWords& parser, const Extent& extent, ScanLine& line)
{
    if (parser.isSet(named::view))
        return refused("--view does not go with --lyapunov-map");
    const std::string text = parser.value(named::lyapunovMap);
    const std::vector<std::string> both = split(text, ',');
    const auto across = both.size() == 2 ? sweepOf(both[0]) : std::nullopt;
    const auto upwards = both.size() == 2 ? sweepOf(both[1]) : std::nullopt;
    if (!across || !upwards)
        return refused(Message("--lyapunov-map takes NAME1:FROM:TO,NAME2:FROM:TO, two parameters of the map "
                                      "and their finite ends, not '%1'")
                           .arg(text));
    // Two sweeps of one parameter would not span a plane: in watchable(), for one, the second
    // value set would overwrite the first.
    if (across->parameter == upwards->parameter)
        return refused(Message("--lyapunov-map needs two parameters, not %1 twice")
                           .arg(std::string_view(orbit::parameterNames[across->parameter])));
    scan::LyapunovMapRequest& request = line.lyapunov;
    request.across = *across;
    request.upwards = *upwards;
    request.width = extent.width;
    request.height = extent.height;
    request.steps = extent.steps;
    request.skip = extent.skip;
    // The height passed is that of the whole map, not of the part, because the rows are counted
    // within the whole.
    if (parser.isSet(named::tileRange))
        return tileRangeAsked(parser, extent.height, line);
    return {};
}

// The scan's own request, after the options every scan shares.
orbitplot::Checked<std::string> requestAsked(const GivenWords& parser, const Modes& modes, ScanLine& line)
{
    // Taken before the extent is read, so that --steps, --skip or --size is answered by the
    // refusal about the pieces, whatever its value.
    if (modes.assemble)
        return assembleAsked(parser, line);
    const auto extent = extentAsked(parser, modes);
    // The refusal is made anew from its sentence, as a Checked that carries an Extent is another
    // type than the one returned here.
    if (!extent)
        return refused(extent.why());
    // The map itself is the line's (--set, --map), read by its caller.
    if (modes.search)
        return searchAsked(parser, *extent, line);
    if (modes.section)
        return sectionAsked(parser, *extent, line);
    if (modes.diagram)
        return diagramAsked(parser, *extent, line);
    // With exactly one mode set and the other four handled above, what is left is the Lyapunov
    // map.
    return lyapunovAsked(parser, *extent, line);
}

} // namespace

// Three answers: nothing, where the line asks for no scan and holds no stray scan option; a
// refusal; or the filled ScanLine. The line returned still lacks its map, so checkScanMap() has to
// follow once that is known.
std::optional<orbitplot::Checked<std::string, ScanLine>> scanAsked(const GivenWords& parser)
{
    const Modes modes = modesOf(parser);
    if (!modes.any()) {
        if (const auto stray = noStrayScanOption(parser); !stray)
            return refused(stray.why());
        return std::nullopt;
    }
    ScanLine line;
    line.kind = modes.kind();
    // Must come before the other checks: they branch on single flags and would mix two scans if
    // more than one were set.
    if (const auto mode = modeAsked(parser, modes); !mode)
        return refused(mode.why());
    // Runs before outputAsked(), so that a search's folder is already checked and stored when the
    // outputs of the other scans are judged.
    if (const auto search = searchOutputAsked(parser, modes, line); !search)
        return refused(search.why());
    if (const auto output = outputAsked(parser, modes, line); !output)
        return refused(output.why());
    if (const auto belonging = belongingAsked(parser, modes, line); !belonging)
        return refused(belonging.why());
    if (const auto shared = sharedAsked(parser, line); !shared)
        return refused(shared.why());
    if (const auto request = requestAsked(parser, modes, line); !request)
        return refused(request.why());
    return line;
}

// The map's corners, once the line's map is known.
orbitplot::Checked<std::string> checkScanMap(ScanLine& line, const orbit::MapParameters& map)
{
    // Stays empty for a section, whose map is tested as it stands, and for --assemble, which
    // matches no branch below and stores no map.
    std::vector<scan::ParameterSweep> sweeps;
    if (line.kind == ScanLine::Kind::OrbitDiagram) {
        line.diagram.map = map;
        sweeps = {line.diagram.across};
    } else if (line.kind == ScanLine::Kind::Section) {
        line.section.map = map;
    } else if (line.kind == ScanLine::Kind::Search) {
        // Each parameter moves by at most its spread, so the mix and the
        // steepness of a member at most by that factor.
        line.search.map = map;
        // A spread of 0.25 gives 1.25, so a mix of 2 is tested as 2.5. Scaling keeps the sign, and
        // the test looks at sizes alone, so the one scaled map stands for the members on both
        // sides.
        const double most = 1 + line.search.spread;
        orbit::MapParameters farthest = map;
        farthest.scalars.mix *= most;
        farthest.scalars.steepness *= most;
        // No sweeps are passed, so watchable() tests this one map, with mix and steepness both at
        // their farthest.
        if (!watchable(farthest, {}))
            return refused("the search reaches a mix or steepness so large ((1 + |mix|) "
                                                     "max(1, |steepness|) above 10^8) that a fault of the orbit "
                                                     "could pass unseen");
        return {};
    } else if (line.kind == ScanLine::Kind::LyapunovMap) {
        line.lyapunov.map = map;
        sweeps = {line.lyapunov.across, line.lyapunov.upwards};
    }
    // Reached by every kind but the search. For a scan with sweeps the map's own value of a swept
    // parameter does not count, as each corner replaces it with an end of the sweep.
    if (!watchable(map, sweeps))
        return refused("the scan reaches a mix or steepness so large ((1 + |mix|) "
                                                 "max(1, |steepness|) above 10^8) that a fault of the orbit could "
                                                 "pass unseen");
    return {};
}

} // namespace cli
