/*
 * Turns the words of the command line into one CommandLine, or into the text of the first refusal
 * met. CommandLine::parse splits the words, answers help, version and scans, settles the modes and
 * the map, and reads steps and view; then numbersAsked or pictureAsked reads the rest, and
 * pictureAsked hands over to animationAsked when there are frames. The order counts, since later
 * checks use values read before them: a skip is held against the steps, strips against the
 * finished size. settleFormat works on a line already parsed and decides how its picture is
 * written.
 */
#include "commandline.h"

#include "colouroption.h"
#include "givenwords.h"
#include "message.h"
#include "wordtext.h"

#include "arguments.h"
#include "colournames.h"
#include "numbertext.h"
#include "optionhelp.h"
#include "optionparser.h"
#include "optiontable.h"
#include "pathoptions.h"
#include "scanline.h"
#include "standardoutput.h"
#include "stereooptions.h"
#include "utf8text.h"

#include "imagefile/formats.h"
#include "orbit/mapparameters.h"
#include "render/plan.h"
#include "shading/colourmaps.h"
#include "shading/smoothing.h"
#include "video/videobuild.h"
#include "video/videoformat.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cli {

namespace {

// The colour maps' names, as --help and the refusals list them.
std::string colourMapList()
{
    std::string names;
    for (const shading::ColourMap& map : shading::colourMaps())
        names += (names.empty() ? "" : ", ") + std::string(map.name);
    return names;
}

constexpr std::string_view description = "Draws the orbit of a three-variable map as 2,000,000 red points.";


// The options in the order in which their refusals come: of several given
// without their mode, or without what they need, the first here is named.
// An option not named here comes after these, in the table's order.
const std::vector<const Option*>& refusalOrder()
{
    // Built on the first call and kept. The pointers lead into the table of options(), and the
    // search for what is already listed compares addresses, so that table must stay in place.
    static const std::vector<const Option*> ordered = [] {
        namespace named = optionNames;
        std::vector<const Option*> order;
        // firstRefused follows the pointers without a test, so a name listed here has to be one
        // that optionNamed finds.
        for (const std::string_view name :
             {named::steps, named::view, named::skip, named::scale, named::density, named::format, named::size,
              named::fit, named::plain, named::colours, named::shade, named::gamma, named::background,
              named::colourBy, named::depth, named::strips, named::pan, named::frames, named::turn, named::grow,
              named::frameRange, named::threads, named::fps, named::lossless, named::quality,
              named::recipe})
            order.push_back(optionNamed(name));
        // The remaining options are added so that one missing from the list above is still
        // checked, only later.
        for (const Option& option : options())
            if (std::find(order.begin(), order.end(), &option) == order.end())
                order.push_back(&option);
        return order;
    }();
    return ordered;
}

// The first option of the line, in the order of their refusals, that
// `refuses` holds for; nullptr for none.
template <typename Test>
const Option* firstRefused(const GivenWords& words, Test refuses)
{
    // Walks the refusal order, not the order of the line: of --fps and --turn, both without
    // --frames, --turn is named whichever was typed first.
    for (const Option* option : refusalOrder())
        if (refuses(*option) && words.isSet(option->name))
            return option;
    return nullptr;
}

// The first option of the line that needs `need`.
const Option* needing(const GivenWords& words, Need need)
{
    // `needs` is a set of bits, so an option with several needs is found under each of them.
    return firstRefused(words, [need](const Option& option) { return (option.needs & need) != 0; });
}

// For actions whose whole result is a text to print; the other members keep their defaults.
CommandLine answer(CommandLine::Action what, std::string text)
{
    CommandLine line;
    line.what = what;
    line.text = std::move(text);
    return line;
}

// Lets the functions below return a string or a Message in one step, whatever type their Checked
// holds on success.
orbitplot::Refused<std::string> refused(std::string why)
{
    return orbitplot::refused(std::move(why));
}

// `text` in lines of at most 79 characters, each ended, broken at spaces.
std::string wrapped(const std::string& text)
{
    std::string lines;
    std::string line;
    for (const std::string& word : split(text, ' ')) {
        // The 1 is the space before the word. A word longer than 79 characters is not cut but gets
        // a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > 79) {
            lines += line + '\n';
            line.clear();
        }
        line += (line.empty() ? std::string() : std::string(" ")) + word;
    }
    return lines + line + '\n';
}

std::string helpText()
{
    // The maps' names go into the option descriptions, so a new colour map shows up in the help
    // without a change here.
    const std::vector<ParserOption> described = tableOptions(colourMapList());
    const std::string text = optionHelp("orbitplot", description, described);
    return text + Message(
        "\nWithout options, orbitplot opens its window: Start draws the orbit, Stop ends\n"
        "the program, Clear Screen erases the drawing.\n"
        "\n"
        "--render alone draws the window's picture, 1520 x 1080 pixels. <file> may be\n"
        "- for standard output. Its suffix chooses the format (png, bmp, ppm, jpg and\n"
        "the others that --format lists); a name without one is written as PNG.\n"
        "A pipe or a device named as <file> is written into; an existing file is\n"
        "replaced only once the new picture is complete.\n"
        "\n%1\n"
        "--analyse prints the orbit's Lyapunov exponents, dimensions and figures;\n"
        "--export writes its points as data (csv, npy or bin, by suffix or --format;\n"
        "csv for - and a name without one).\n"
        "\n"
        "--set and --map give another member of the map's family, in every mode and\n"
        "the window: orbitplot --render wider.png --set gain=0.9. The parameters are\n"
        "w11 to w33, gain (0.85), mix (0.5), zshift (-0.1), steepness (10) and the start\n"
        "x0, y0, z0 (0); --print-map prints them all, as --map reads them.\n"
        "\n"
        "man orbitplot tells the map and its views, every option and every exit\n"
        "status.\n")
        .arg(wrapped("Formats this machine writes, by suffix or --format: " + imagefile::writableFormatList() + '.'))
        .text();
}

// An option as the user writes it: -h, --render.
std::string dashed(const std::string& name)
{
    // A letter, as a compacted short option gives one, may be of several
    // bytes: one character of Qt's (UTF-16) is one letter.
    return (utf8::toUtf16(name).size() == 1 ? "-" : "--") + name;
}

// Why the parser refused the line's words, as our other refusals say it.
std::string parseFailure(const ParsedLine& line)
{
    // Called for a line that is not ok(). Only the unknown option gets its dashes here; in the
    // other two messages the name stands as the parser reports it.
    const std::string& name = line.failureName();
    switch (line.failure()) {
    case ParseFailure::UnknownOption:
        return Message("unknown option %1").arg(dashed(name));
    case ParseFailure::MissingValue:
        return Message("%1 needs a value").arg(name);
    case ParseFailure::UnexpectedValue:
        return Message("%1 takes no value").arg(name);
    case ParseFailure::None:
        break;
    }
    return {};
}

// A file name that reads as an option: "--render -platform --steps 1000"
// means no file named -platform, nor "--render --plain" one named --plain.
bool optionLike(const std::string& path)
{
    // A lone - passes, since it stands for standard output. A file whose name does begin with a
    // dash can be given as ./-name, which passes too.
    return path.starts_with('-') && path != "-";
}

std::string optionAsFile(std::string_view option, const std::string& path)
{
    return Message("--%1 needs a file name, not the option %2 (a file whose name begins with - is named "
                          "./%2)")
        .arg(option, path);
}

// A finite number, written with nothing around it.
bool finite(const std::string& text, double& value)
{
    // `value` is overwritten even on failure, with 0, so a caller has to look at the result before
    // using it.
    const std::optional<double> read = finiteNumber(text);
    value = read.value_or(0);
    return read.has_value();
}

// A whole number of decimal digits alone, in range of int64.
bool wholeNumber(const std::string& text, std::int64_t& value)
{
    // The qualified name reaches the one-argument reader in cli; without it, the function here
    // would hide that one. As above, a failure leaves 0 in `value`.
    const std::optional<std::int64_t> read = cli::wholeNumber(text);
    value = read.value_or(0);
    return read.has_value();
}

// A map's file is a few hundred bytes; anything much larger is not one.
constexpr std::int64_t largestMapFile = 64 * 1024;

// The text of the map's file at `path`, or why it cannot be had or is no
// map's.
orbitplot::Checked<std::string, std::string> mapFileText(const std::string& path)
{
    // By the very bytes of its name, which need not be UTF-8; not waiting
    // for a pipe's writer, where one without reads as empty.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        // Kept at once, because close may set errno anew and the message would then give the wrong
        // reason. The same message serves a failed open and a failed fstat; only the second has
        // something to close.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        return refused(Message("cannot read the map %1: %2").arg(path, std::strerror(error)));
    }
    // A folder can be opened for reading and fails only at the first read, so it is told apart
    // here, with a plainer message.
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return refused(Message("cannot read the map %1: it is a folder").arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // One byte past the largest, in as many reads as a pipe takes.
    std::string text;
    char buffer[4096];
    while (text.size() <= std::size_t(largestMapFile)) {
        // Asks for no more than is needed to prove the file too large: after 16 full reads the
        // text has 65536 bytes, and the next read wants a single one. If it comes, the size is
        // 65537, the loop ends and the file is refused.
        const std::size_t wanted = std::min(sizeof buffer, std::size_t(largestMapFile) + 1 - text.size());
        const ssize_t got = ::read(fd, buffer, wanted);
        // A signal interrupted the read before it brought anything; it is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            return refused(Message("cannot read the map %1: %2").arg(path, std::strerror(error)));
        }
        // End of the file, or of a pipe whose writers have all closed it.
        if (got == 0)
            break;
        text.append(buffer, std::size_t(got));
    }
    ::close(fd);
    if (text.size() > std::size_t(largestMapFile))
        return refused(Message("the map %1 is larger than %2 bytes, which no map is").arg(path).arg(largestMapFile));
    // Looked for before the parameters are read, so that a binary file gets one clear message and
    // not a complaint about some line in it.
    if (text.find('\0') != std::string::npos)
        return refused(Message("the map %1 is not text").arg(path));
    return text;
}

// The map that --map and --set make of the window's: the file's
// parameters, then each of --set's; or why it is refused.
orbitplot::Checked<std::string, orbit::MapParameters> mapAsked(const GivenWords& words)
{
    // Gathers the assignments one after another. The file is read first and --set after it, so
    // that a value on the command line replaces the file's.
    orbit::MapReading reading;
    if (words.isSet(optionNames::map)) {
        const std::string path = words.value(optionNames::map);
        if (path.empty())
            return refused("--map needs a file name");
        if (optionLike(path))
            return orbitplot::refused(optionAsFile(optionNames::map, path));
        const orbitplot::Checked<std::string, std::string> file = mapFileText(path);
        if (!file)
            return orbitplot::refused(file.why());
        // This local name hides the helper refused() for the rest of the block, which is why the
        // return below spells out orbitplot::refused.
        const std::string refused = reading.readText(*file, path);
        if (!refused.empty())
            return orbitplot::refused("the map " + refused);
    }
    for (const std::string& given : words.values(optionNames::set))
        for (const std::string& each : split(given, ',')) {
            // Only the first equals sign divides name from value; a further one stays in the
            // value, for assign to judge. For gain=0.9,mix=0.4 the loop makes two assignments. A
            // piece without a sign, or with nothing before it, is refused with the whole of what
            // was given.
            const std::size_t equals = each.find('=');
            if (equals == 0 || equals == std::string::npos)
                return refused(Message("--set takes NAME=VALUE, or several of them as a=1,b=2, not '%1'").arg(given));
            const std::string refused = reading.assign(each.substr(0, equals), each.substr(equals + 1));
            if (!refused.empty())
                return orbitplot::refused("--set: " + refused);
        }
    // The map as a whole is checked once all assignments are in, so a value that --set replaces
    // does not count against it.
    if (const std::string refused = reading.check(); !refused.empty())
        return orbitplot::refused(refused);
    return reading.map();
}

// The rest of a line of --analyse and --export, whose steps and view are
// read already.
orbitplot::Checked<std::string, CommandLine> numbersAsked(const GivenWords& words, CommandLine& line,
                                                      bool analysing, bool exporting)
{
    // Both modes may be set at once: the figures then go to standard output and the rows to the
    // export's file. parse calls this with the steps already in line.picture.
    line.analyse = analysing;
    line.json = words.isSet(optionNames::json);
    const std::int64_t steps = line.picture.steps;
    if (words.isSet(optionNames::skip)) {
        const std::string text = words.value(optionNames::skip);
        // At least one step has to remain: of 1000 steps, 999 may be left out. pictureAsked is
        // wider by one and lets the skip equal the steps.
        if (!wholeNumber(text, line.skip) || line.skip >= steps)
            return refused(Message("--skip takes a whole number from 0 to %1, one less than the steps, not '%2'")
                               .arg(steps - 1)
                               .arg(text));
    } else if (line.skip >= steps) {
        // No --skip was given here, so the number left out is the line's default and the refusal
        // speaks of --steps, the option the user did write.
        return refused(Message("--steps %1 leaves nothing after the %2 steps that are left out unless --skip "
                                      "says fewer")
                           .arg(steps)
                           .arg(line.skip));
    }
    if (exporting) {
        line.exportPath = words.value(optionNames::exportData);
        if (line.exportPath.empty())
            return refused("--export needs a file name, or - for standard output");
        if (optionLike(line.exportPath))
            return refused(optionAsFile(optionNames::exportData, line.exportPath));
        // The dash is caught by its spelling, for a message of its own; other names for the same
        // stream are left to isStandardOutput below.
        if (analysing && line.exportPath == "-")
            return refused("--export - and --analyse would both write standard output; name a file "
                                          "for --export");
        // The figures and the rows would be mixed in one stream.
        if (analysing && isStandardOutput(line.exportPath))
            return refused(Message("--export '%1' is standard output, where --analyse writes its figures; name "
                                          "another file for --export")
                               .arg(line.exportPath));
        const std::string names(datafile::dataFormatNames);
        const std::string clouds =
            Message(" (%1 for a point cloud)").arg(std::string(datafile::pointCloudNames)).text();
        if (words.isSet(optionNames::format)) {
            // An explicit --format outweighs the file's suffix, which is then not looked at.
            const std::string asked = words.value(optionNames::format);
            const auto format = datafile::dataFormatNamed(asked);
            if (!format)
                return refused(Message("--format with --export takes one of %1, not '%2'").arg(names, asked).text() +
                               clouds);
            line.exportFormat = *format;
        } else {
            // A dash has no suffix to read, and a name without one is treated alike: both become
            // csv. A suffix that is there but unknown is refused, not taken for csv.
            const std::string suffix = line.exportPath == "-" ? std::string() : suffixOf(line.exportPath);
            const auto format = datafile::dataFormatNamed(suffix.empty() ? "csv" : suffix);
            if (!format)
                return refused(Message("cannot tell a data format by the name '%1'; name the file with one "
                                              "of the suffixes %2, or give --format")
                                   .arg(line.exportPath, names)
                                   .text() +
                               clouds);
            line.exportFormat = *format;
        }
        // Counts the points that will really be written, the steps less the skip, so a long orbit
        // can still fit with a larger --skip.
        if (line.exportFormat == datafile::DataFormat::Vtk && steps - line.skip > datafile::mostVtkPoints)
            return refused(Message("--export to .vtk holds at most %1 points, not the %2 after --skip")
                               .arg(datafile::mostVtkPoints)
                               .arg(steps - line.skip));
        // Tells an option that was not given from one given with an empty value, which
        // exportColoursAsked refuses by itself.
        const auto given = [&words](std::string_view name) {
            return words.isSet(name) ? std::optional<std::string>(words.value(name)) : std::nullopt;
        };
        // Has to follow the choice of format, since colours are taken for .ply alone.
        const std::string colours =
            exportColoursAsked(given(optionNames::colourBy), given(optionNames::colours),
                               line.exportFormat == datafile::DataFormat::Ply, colourMapList(), line.exportColours);
        if (!colours.empty())
            return refused(colours);
    }
    return line;
}

// The rest of a line of --render with --frames, whose picture is read.
orbitplot::Checked<std::string, CommandLine> animationAsked(const GivenWords& words, CommandLine& line)
{
    // Copies the picture as it stands, so everything about the still picture must be read before
    // this call. pictureAsked therefore makes it its last step.
    animate::AnimationRequest animation;
    animation.start = line.picture;
    const std::string framesText = words.value(optionNames::frames);
    std::int64_t frames = 0;
    // The bounds are tested on 64 bits, before the number is narrowed to int.
    if (!wholeNumber(framesText, frames) || frames < 2 || frames > animate::AnimationRequest::mostFrames)
        return refused(Message("--frames takes a whole number from 2 to %1, not '%2'")
                           .arg(animate::AnimationRequest::mostFrames)
                           .arg(framesText));
    animation.frames = int(frames);
    // The range covers the whole animation until --frame-range narrows it below.
    animation.last = animation.frames;
    std::vector<std::string> turned;
    for (const std::string& text : words.values(optionNames::turn)) {
        // Without a colon this is the whole text, and the count of colons below refuses it.
        const std::string axis = text.substr(0, text.find(':'));
        double degrees = 0;
        // Picks the member that the degrees go to: theta:360 sets animation.theta to 360. An
        // unknown axis leaves the pointer null.
        double* angle = axis == "theta" ? &animation.theta
                        : axis == "phi" ? &animation.phi
                        : axis == "rho" ? &animation.rho
                                                       : nullptr;
        // Exactly one colon is asked for before the number is read, so theta:90:5 fails as a form
        // and not as a number.
        if (!angle || std::count(text.begin(), text.end(), ':') != 1 ||
            !finite(text.substr(text.find(':') + 1), degrees))
            return refused(Message("--turn takes AXIS:DEGREES, the axis theta, phi or rho and a finite number, "
                                          "not '%1'")
                               .arg(text));
        // --turn may be repeated for different axes. A second turn of the same axis would silently
        // replace the first, so it is refused.
        if (std::find(turned.begin(), turned.end(), axis) != turned.end())
            return refused(Message("--turn %1 is given more than once").arg(axis));
        turned.push_back(axis);
        *angle = degrees;
    }
    // Each frame's angles as the animation will have them: a start and a
    // turn, each finite, may still sum past the largest double.
    for (int k = 1; k <= animation.frames; ++k) {
        // Asks frameOf itself, so that the angles tested are those the animation uses. The last
        // frame alone would not do, as a path of angles need not be greatest at its end.
        const render::RenderRequest frame = animate::frameOf(animation, k);
        if (!std::isfinite(frame.theta) || !std::isfinite(frame.phi) || !std::isfinite(frame.rho))
            return refused(Message("--view and --turn together turn frame %1 of %2 beyond any angle a number "
                                          "holds; give smaller angles")
                               .arg(k)
                               .arg(animation.frames));
    }
    animation.grow = words.isSet(optionNames::grow);
    // The path and the blur are read into the same request, each giving an empty string when it
    // has nothing to refuse. They come after frames, turns and grow, which they find already set.
    if (const std::string why = pathAsked(words, animation); !why.empty())
        return refused(why);
    if (const std::string why = blurAsked(words, animation); !why.empty())
        return refused(why);
    if (words.isSet(optionNames::frameRange)) {
        const std::string text = words.value(optionNames::frameRange);
        const std::vector<std::string> ends = split(text, ':');
        std::int64_t first = 0, last = 0;
        // Refused unless both ends lie within the animation. With --frames 100, 11:20 sets first
        // to 11 and last to 20, while `frames` stays 100: the range picks a part of the animation
        // and does not shorten it.
        if (ends.size() != 2 || !wholeNumber(ends[0], first) || !wholeNumber(ends[1], last) || first < 1 ||
            first > last || last > frames)
            return refused(Message("--frame-range takes A:B, whole numbers with 1 <= A <= B <= %1, not '%2'")
                               .arg(frames)
                               .arg(text));
        animation.first = int(first);
        animation.last = int(last);
    }
    if (words.isSet(optionNames::threads)) {
        const std::string text = words.value(optionNames::threads);
        std::int64_t threads = 0;
        // Tested on 64 bits, then narrowed, as with the frames.
        if (!wholeNumber(text, threads) || threads < 1 || threads > 1024)
            return refused(Message("--threads takes a whole number from 1 to 1024, not '%1'").arg(text));
        animation.threads = int(threads);
    }
    if (line.strips)
        return refused("--strips does not go with --frames");
    // Where the frames go: numbered files, or one after another.
    const std::string& path = line.path;
    // By its ending alone: a name that is not UTF-8 is a video as well. In
    // any case as Qt folds it, where the Kelvin sign is a k.
    const bool isVideo = endsInAnyCase(path, ".mp4") || endsInAnyCase(path, ".webm") ||
                         endsInAnyCase(path, ".mkv") || endsInAnyCase(path, ".m\xe2\x84\xaav");
    if (isVideo) {
        // The codec follows from the name's ending and --lossless together, and the two may
        // contradict each other; the refusal then comes from codecFor.
        const orbitplot::Checked<std::string, video::Codec> codec =
            video::codecFor(line.path, words.isSet(optionNames::lossless));
        if (!codec)
            return refused(codec.why());
        // The size is worked out from the plan of the picture, so a size the codec cannot take is
        // refused now and not after frames have been drawn.
        if (const auto even = video::encodable(*codec, render::Plan(line.picture).size); !even)
            return refused(even.why());
        if (words.isSet(optionNames::frameRange))
            return refused("--frame-range makes numbered frames or a stream, not a video");
        // From here on a set line.video is what marks the line as a video; settleFormat branches
        // on it.
        line.video = *codec;
        if (words.isSet(optionNames::fps)) {
            const std::string text = words.value(optionNames::fps);
            std::int64_t fps = 0;
            if (!wholeNumber(text, fps) || fps < 1 || fps > 240)
                return refused(Message("--fps takes a whole number from 1 to 240, not '%1'").arg(text));
            line.fps = double(fps);
        }
        if (words.isSet(optionNames::quality)) {
            const std::string text = words.value(optionNames::quality);
            std::int64_t quality = -1;
            // wholeNumber leaves 0 behind on failure, which could pass for a quality. Putting -1
            // back keeps unreadable text apart from a real 0.
            if (!wholeNumber(text, quality))
                quality = -1;
            if (const auto taken = video::qualityTaken(*codec, quality, text); !taken)
                return refused(taken.why());
            line.quality = int(quality);
        }
    } else {
        // Options that make sense only for a video are caught together here, by their need, with
        // one wording for all of them.
        if (const Option* option = needing(words, Video))
            return refused(Message("--%1 goes with a video (.mp4, .webm or .mkv)").arg(option->name));
        // The pattern is only tried out here and its result thrown away: an empty one means that
        // the name does not hold exactly one frame number. The dash is let through as a stream.
        if (path != "-" && frameNumbered(line.path).empty())
            return refused("--frames writes to a name with one frame number in it, as frame-%04d.png, to - for "
                           "standard output, or to a video (.mp4, .webm, .mkv); '" +
                           path + "' is none of them");
    }
    line.animation = animation;
    return line;
}

// The rest of a line of --render or --explore, whose mode, steps and view
// are read already.
orbitplot::Checked<std::string, CommandLine> pictureAsked(const GivenWords& words, CommandLine& line)
{
    namespace named = optionNames;
    // Fills line.picture piece by piece. Size, scale and fit come before the strips, which are
    // counted in rows of the final picture; the background comes before the choice of a colour
    // map, which depends on it; and the checks between options follow once both sides are read.
    render::RenderRequest& request = line.picture;
    line.scaleGiven = words.isSet(named::scale);
    if (words.isSet(named::scale)) {
        // With a size of its own, the scale no longer sizes the picture,
        // and may go further.
        const std::string text = words.value(named::scale);
        const double most = words.isSet(named::size) ? render::RenderRequest::largestSizedScale
                                                      : render::RenderRequest::largestScale;
        if (!finite(text, request.scale) || !(request.scale > 0) || request.scale > most)
            return refused(Message("--scale takes a number above 0 and at most 8, or 256 with --size, not '%1'")
                               .arg(text));
    }
    if (words.isSet(named::pan)) {
        const std::string text = words.value(named::pan);
        const std::vector<std::string> moves = split(text, ',');
        std::int64_t x = 0, y = 0;
        // wholeNumber takes digits alone, so the sign is cut off first and put back after: -12 is
        // read as 12 and becomes -12. A second minus stays in the text and is refused. Since the
        // number read is not negative, turning its sign cannot overflow.
        const auto signedWhole = [](const std::string& part, std::int64_t& value) {
            const bool negative = part.starts_with('-');
            if (!wholeNumber(negative ? part.substr(1) : part, value))
                return false;
            value = negative ? -value : value;
            return std::abs(value) <= render::RenderRequest::farthestPan;
        };
        if (moves.size() != 2 || !signedWhole(moves[0], x) || !signedWhole(moves[1], y))
            return refused(Message("--pan takes two whole numbers of pixels, x,y, each from -%1 to %1, not '%2'")
                               .arg(render::RenderRequest::farthestPan)
                               .arg(text));
        request.pan = picture::Point(int(x), int(y));
    }
    if (words.isSet(named::size)) {
        const std::string text = words.value(named::size);
        const std::vector<std::string> sides = split(text, 'x');
        std::int64_t width = 0, height = 0;
        constexpr int least = render::RenderRequest::smallestSide, most = render::RenderRequest::largestSide;
        // Both sides are held to the limits before they are narrowed to int. A text such as
        // 800x600x2 splits into three parts and fails on the count.
        if (sides.size() != 2 || !wholeNumber(sides[0], width) || !wholeNumber(sides[1], height) || width < least ||
            height < least || width > most || height > most)
            return refused(Message("--size takes WIDTHxHEIGHT, each a whole number of pixels from %1 to %2, "
                                          "not '%3'")
                               .arg(least)
                               .arg(most)
                               .arg(text));
        request.size = picture::Size(int(width), int(height));
    } else if (const picture::Size frame = render::Plan(request).frame;
               frame.width() < render::RenderRequest::smallestSide ||
               frame.height() < render::RenderRequest::smallestSide) {
        // Here the scale alone sizes the picture. The least scale named in the message is rounded
        // up at the fourth decimal, since rounding down could name one that is still too small;
        // 1080 is the height at scale 1, the shorter side.
        return refused(Message("--scale %1 makes a picture of %2 x %3 pixels; it takes at least %4, for %5 "
                                      "pixels each way")
                           .arg(words.value(named::scale))
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(std::ceil(1e4 * render::RenderRequest::smallestSide / 1080.0) / 1e4)
                           .arg(render::RenderRequest::smallestSide));
    }
    request.fit = words.isSet(named::fit);
    // Both would set the scale, so neither is quietly preferred.
    if (request.fit && words.isSet(named::scale))
        return refused("--fit chooses the scale itself; give --fit or --scale, not both");
    request.plain = words.isSet(named::plain);
    if (words.isSet(named::strips)) {
        const std::string text = words.value(named::strips);
        // The rows of the picture as planned so far, which is why the strips are read after size,
        // scale and fit. No strip can be thinner than one row.
        const int rows = render::Plan(request).size.height();
        std::int64_t strips = 0;
        if (!wholeNumber(text, strips) || strips < 1 || strips > rows)
            return refused(Message("--strips takes a whole number from 1 to %1, the picture's rows, not '%2'")
                               .arg(rows)
                               .arg(text));
        line.strips = int(strips);
    }
    if (words.isSet(named::background)) {
        const std::string text = words.value(named::background);
        const std::optional<NamedColour> named = colourNamed(text);
        if (named)
            request.background = text == "transparent"
                                     ? render::Background::transparent()
                                     : render::Background(picture::Rgba64{named->red, named->green, named->blue,
                                                                          named->alpha});
        // Stricter than colourNamed, which skips blanks and knows colours with alpha. #80ff0000
        // has an alpha of 128 and is refused: the background is either opaque or the exact word
        // transparent, in lower case. The background set just above does no harm then, as a
        // refusal drops the whole line.
        if (spaceAround(text) || !named || (picture::eightOf(named->alpha) < 255 && text != "transparent"))
            return refused(Message("--background takes #rrggbb, the name of a colour, or transparent, not '%1'")
                               .arg(text));
    }
    if (words.isSet(named::skip)) {
        const std::string text = words.value(named::skip);
        // The skip may reach the steps themselves, where numbersAsked stops one short of them.
        if (!wholeNumber(text, request.skip) || request.skip > request.steps)
            return refused(Message("--skip takes a whole number from 0 to %1, the steps, not '%2'")
                               .arg(request.steps)
                               .arg(text));
    }
    // --colours alone asks for a density picture.
    request.density = words.isSet(named::density) || words.isSet(named::colours);
    // Asked after `density` is settled, so that --colours, which turns it on by itself, also
    // satisfies the options that need it.
    if (const Option* option = needing(words, Density); option && !request.density)
        return refused(Message("--%1 goes with --density").arg(option->name));
    if (words.isSet(named::colours)) {
        // The map is null when the value is refused, and the return right after keeps that null
        // from being drawn with.
        const ColoursRead colours = coloursAsked(words.value(named::colours), colourMapList());
        request.style.colours = colours.map;
        if (!colours.refusal.empty())
            return refused(colours.refusal);
    } else if (request.density) {
        // Without --colours the background decides. A null answer leaves the style's own default
        // untouched.
        const picture::Rgb ground = request.background.rgba();
        if (const shading::ColourMap* map = mapForBackground(picture::red(ground), picture::green(ground),
                                                             picture::blue(ground), request.background.alpha()))
            request.style.colours = map;
    }
    if (words.isSet(named::shade)) {
        const std::string text = words.value(named::shade);
        // The position in this list is cast to shading::Shading below, so the names must stay in
        // the order of that enumeration: log is 0, eqhist 3.
        const std::vector<std::string> names{"log", "linear", "sqrt", "eqhist"};
        const auto which = std::find(names.begin(), names.end(), text) - names.begin();
        if (which == std::ptrdiff_t(names.size()))
            return refused(Message("--shade takes one of log, linear, sqrt, eqhist, not '%1'").arg(text));
        request.style.shade = shading::Shading(which);
    }
    if (words.isSet(named::colourBy)) {
        const std::string text = words.value(named::colourBy);
        if (text != "depth" && text != "time")
            return refused(Message("--colour-by takes depth or time, not '%1'").arg(text));
        // A mean of depth or time is not a count, so the two options cannot both act on one
        // picture.
        if (words.isSet(named::shade))
            return refused(Message("--shade acts on counts of visits; --colour-by %1 colours by their mean")
                               .arg(text));
        request.style.by = text == "depth" ? shading::Colouring::Depth : shading::Colouring::Time;
    }
    if (words.isSet(named::depth)) {
        const std::string text = words.value(named::depth);
        if (text != "8" && text != "16")
            return refused(Message("--depth takes 8 or 16, not '%1'").arg(text));
        request.depth = text == "8" ? 8 : 16;
    }
    if (words.isSet(named::gamma)) {
        const std::string text = words.value(named::gamma);
        if (!finite(text, request.style.gamma) || !(request.style.gamma >= 0.1) || !(request.style.gamma <= 10))
            return refused(Message("--gamma takes a number from 0.1 to 10, not '%1'").arg(text));
    }
    if (words.isSet(named::supersample)) {
        const std::string text = words.value(named::supersample);
        std::int64_t n = 0;
        // 1 is accepted and means no supersampling; the check on the background further down
        // applies from 2 on.
        if (!wholeNumber(text, n) || n < 1 || n > render::RenderRequest::largestSupersample)
            return refused(Message("--supersample takes a whole number from 1 to %1, not '%2'")
                               .arg(render::RenderRequest::largestSupersample)
                               .arg(text));
        request.supersample = int(n);
    }
    if (words.isSet(named::smooth)) {
        const std::string text = words.value(named::smooth);
        std::int64_t radius = 0;
        // 0 is accepted, unlike for most counts here.
        if (!wholeNumber(text, radius) || radius < 0 || radius > shading::largestSmoothing)
            return refused(Message("--smooth takes a whole number of pixels from 0 to %1, not '%2'")
                               .arg(shading::largestSmoothing)
                               .arg(text));
        request.smooth = int(radius);
    }
    // Needs style.by, so it follows the reading of --colour-by. Giving either option is refused
    // then, even with a value that would change nothing, such as --supersample 1.
    if (const Option* option = firstRefused(
            words, [](const Option& given) { return given.name == named::supersample || given.name == named::smooth; });
        option && request.style.by != shading::Colouring::Visits)
        return refused(Message("--%1 acts on counts of visits; --colour-by %2 colours by their mean")
                           .arg(option->name, words.value(named::colourBy)));
    if (request.supersample > 1 && !request.density && request.background.alpha() < 255)
        return refused("--supersample blends the orbit over an opaque background, not transparent");
    // Sees the request nearly complete, along with strips, frames and the mode, because a stereo
    // picture may clash with each of them.
    if (const std::string why = stereoAsked(words, request, line.strips, words.isSet(named::frames),
                                              line.what == CommandLine::Action::Explore);
        !why.empty())
        return refused(why);
    // Only noted here. Whether the machine can write the format is judged by settleFormat, so
    // parsing a line does not ask for the list of formats.
    line.formatAsked = words.value(named::format);
    line.formatGiven = words.isSet(named::format);
    // The opposite case to the call below: an option that needs frames, on a line without them.
    if (const Option* option = needing(words, Frames); option && !words.isSet(named::frames))
        return refused(Message("--%1 goes with --frames").arg(option->name));
    if (words.isSet(named::frames))
        return animationAsked(words, line);
    return line;
}

} // namespace

// Gives the name of frame k: frame-%04d.png with k = 7 becomes frame-0007.png. An empty result
// says that the pattern is not usable, and animationAsked uses just that to test a name before
// anything is drawn.
std::string frameNumbered(std::string_view pattern, int k)
{
    // Read on the name's very bytes, which need not be UTF-8: one
    // conversion of a frame number, %d or %0Nd (N up to 9), and %% for a
    // percent sign; nothing else of printf's.
    std::string named;
    int numbers = 0;
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] != '%') {
            named += pattern[at];
            continue;
        }
        // A doubled percent sign becomes one and does not count as a number: 50%%-%d with k = 7
        // gives 50%-7.
        if (at + 1 < pattern.size() && pattern[at + 1] == '%') {
            named += '%';
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        const bool zeros = end < pattern.size() && pattern[end] == '0';
        // Adds 1 when there is a zero to step over, and 0 when not.
        end += zeros;
        std::size_t width = 0;
        // One digit of width is read. In %12d the 2 then stands where the d should be, so the
        // pattern is refused.
        if (end < pattern.size() && pattern[end] >= '1' && pattern[end] <= '9')
            width = std::size_t(pattern[end++] - '0');
        if (end >= pattern.size() || pattern[end] != 'd')
            return {}; // any other percent sign is not ours to read
        ++numbers;
        const std::string number = std::to_string(k);
        // Pads up to the width but does not cut: 12345 under %04d keeps its five digits. Without
        // the leading zero the padding is spaces.
        if (number.size() < width)
            named.append(width - number.size(), zeros ? '0' : ' ');
        named += number;
        // Leaves `at` on the d; the loop's own step moves past it.
        at = end;
    }
    // With no number all frames would share one name; more than one is refused as well.
    if (numbers != 1)
        return {};
    return named;
}

orbitplot::Checked<std::string, CommandLine> CommandLine::parse(const std::vector<std::string>& arguments)
{
    namespace named = optionNames;
    // The parser would take "--", which ends the options, as an option's
    // value, and read on past it. --recipe is read before the rest of the
    // line (recipe.h), where "--" is the name of its picture.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        for (const Option& option : options())
            if (option.takesValue() && option.name != named::recipe &&
                arguments[i] == "--" + std::string(option.name) && arguments[i + 1] == "--")
                return refused(Message("--%1 needs a value").arg(option.name));
    // Leaves out the program's name. The min keeps an empty list of arguments from being cut
    // beyond its end.
    const std::span<const std::string> afterProgram =
        std::span(arguments).subspan(std::min<std::size_t>(1, arguments.size()));
    const GivenWords words(parseOptions(afterProgram, tableOptions()));
    if (!words.line().ok())
        return refused(parseFailure(words.line()));
    // --assemble's pieces follow it as words of their own.
    if (const std::vector<std::string>& stray = words.line().positionalArguments();
        !stray.empty() && !words.isSet(named::assemble))
        return refused(Message("unexpected argument '%1'").arg(stray.front()));
    const std::vector<std::string>& givenNames = words.line().optionNames();
    for (const std::string& name : givenNames) {
        const Option* option = optionNamed(name);
        // Counted over the names as the parser gives them. An option may come again only if the
        // table marks it as repeating, as --set and --turn are used; for the others, choosing
        // silently between two values is avoided.
        if (std::count(givenNames.begin(), givenNames.end(), name) > 1 && !(option && option->repeats))
            return refused(Message("%1 is given more than once").arg(dashed(name)));
    }
    // Answered ahead of the checks on modes and values, so that help can be had from a line that
    // would otherwise be refused there.
    if (words.isSet(named::help))
        return answer(Action::Help, helpText());
    if (words.isSet(named::version))
        return answer(Action::Version, std::string("orbitplot ") + ORBITPLOT_VERSION + "\n");
    // Empty when the line asks for no scan. Otherwise it holds either a refusal or the scan, hence
    // the two stars below.
    if (auto scanned = scanAsked(words)) {
        if (!*scanned)
            return orbitplot::refused(scanned->why());
        const orbitplot::Checked<std::string, orbit::MapParameters> map = mapAsked(words);
        if (!map)
            return orbitplot::refused(map.why());
        CommandLine line;
        line.what = Action::Scan;
        line.scan = **scanned;
        // The scan and the map are each valid by themselves here; this tests them together, before
        // the line is accepted.
        if (const orbitplot::Checked<std::string> reach = checkScanMap(*line.scan, *map); !reach)
            return orbitplot::refused(reach.why());
        return line;
    }
    const bool exploring = words.isSet(named::explore);
    const bool rendering = words.isSet(named::render);
    const bool analysing = words.isSet(named::analyse);
    const bool exporting = words.isSet(named::exportData);
    // --print-map ends with its own output, so it stands beside no mode. If several are given, the
    // message names one, with render before explore, analyse and export.
    if (words.isSet(named::printMap) && (exploring || rendering || analysing || exporting))
        return refused(Message("--print-map does not go with --%1")
                           .arg(rendering   ? named::render
                                : exploring ? named::explore
                                : analysing ? named::analyse
                                            : named::exportData));
    // Together with the next check this leaves one pair that may be combined, --analyse with
    // --export.
    if (exploring && (rendering || analysing || exporting))
        return refused(Message("--explore does not go with --%1")
                           .arg(rendering ? named::render : analysing ? named::analyse : named::exportData));
    if (rendering && (analysing || exporting))
        return refused(
            Message("--render does not go with --%1").arg(analysing ? named::analyse : named::exportData));
    const unsigned modes = (rendering ? Render : 0u) | (exploring ? Explore : 0u) | (analysing ? Analyse : 0u) |
                           (exporting ? Export : 0u);
    // An option with no modes of its own goes with any line. The others must share at least one
    // bit with the modes given, so beside --analyse and --export together an option of either
    // passes. Without a mode the mask is 0 and an option tied to one is refused.
    if (const Option* option =
            firstRefused(words, [modes](const Option& given) { return given.modes && !(given.modes & modes); }))
        return refused(Message("--%1 goes with %2").arg(option->name, modeNames(option->modes)));
    const orbitplot::Checked<std::string, orbit::MapParameters> map = mapAsked(words);
    if (!map)
        return orbitplot::refused(map.why());
    if (words.isSet(optionNames::printMap))
        return answer(Action::PrintMap, orbit::mapText(*map));
    // No mode means the window. Options tied to a mode were refused above, so the map is what is
    // left to hand on.
    if (!modes) {
        CommandLine window;
        window.picture.map = *map;
        return window;
    }

    CommandLine line;
    line.picture.map = *map;
    // --export alone is also Action::Analyse. numbersAsked sets line.analyse and line.exportPath,
    // and those two say which of the jobs was asked for.
    line.what = exploring ? Action::Explore : rendering ? Action::Render : Action::Analyse;
    render::RenderRequest& request = line.picture;
    if (rendering) {
        line.path = words.value(named::render);
        if (line.path.empty())
            return refused("--render needs a file name, or - for standard output");
        if (optionLike(line.path))
            return refused(optionAsFile(named::render, line.path));
    }
    if (words.isSet(named::steps)) {
        const std::string text = words.value(named::steps);
        // Bounded on both sides here, so the later readers can subtract a skip from the steps
        // without a test. The upper bound is written out in the message and has to agree with
        // mostSteps.
        if (!wholeNumber(text, request.steps) || request.steps < 1 || request.steps > render::RenderRequest::mostSteps)
            return refused(
                Message("--steps takes a whole number from 1 to 1000000000000, not '%1'").arg(text));
    }
    if (words.isSet(named::view)) {
        const std::string text = words.value(named::view);
        const std::vector<std::string> angles = split(text, ',');
        // All three angles are required: 30,45,0 is taken, 30,45 is not.
        if (angles.size() != 3 || !finite(angles[0], request.theta) || !finite(angles[1], request.phi) ||
            !finite(angles[2], request.rho))
            return refused(
                Message("--view takes three finite angles in degrees, theta,phi,rho, not '%1'").arg(text));
    }
    // Steps and view are read by now, as both readers expect.
    if (!rendering && !exploring)
        return numbersAsked(words, line, analysing, exporting);
    return pictureAsked(words, line);
}

// Formats that Qt writes through the plugins of Debian's
// qt6-image-formats-plugins, which a machine may lack: refused where it is
// one of them.
orbitplot::Checked<std::string> notPluggedIn(const std::string& format)
{
    static const std::vector<std::string> plugged{"tif", "tiff", "webp", "icns", "tga", "wbmp", "jp2", "mng"};
    // Success here means only that the format is not on this list, not that it can be written. The
    // names are compared as they stand, so the callers pass them in lower case.
    if (std::find(plugged.begin(), plugged.end(), format) == plugged.end())
        return {};
    return refused(
        Message("this machine's Qt cannot write %1 pictures; Debian's qt6-image-formats-plugins adds them")
            .arg(uppered(format)));
}

// For a line with a picture to write. For a picture file it fills line.format, in lower case where
// the name comes from --format, and then tests what that format can hold; for a video it only
// checks and leaves line.format alone.
orbitplot::Checked<std::string> settleFormat(CommandLine& line)
{
    if (line.video) {
        // Frames of 8 bits a channel, opaque, in the video's own codec.
        if (line.formatGiven)
            return refused("--format does not go with a video, whose name says its container");
        if (line.picture.depth == 16)
            return refused("--depth 16 needs PNG frames, not a video");
        if (line.picture.background.alpha() < 255)
            return refused("--background transparent needs PNG frames, not a video");
        // Asked last of the video's checks, so that a contradiction within the line is reported
        // first, whatever the machine offers.
        if (const std::string unavailable = video::unavailable(); !unavailable.empty())
            return refused(unavailable);
        return {};
    }
    const std::string& formatOption = line.formatAsked;
    // Qt's writers are asked for their list only where it is needed.
    const auto list = [] { return imagefile::writableFormatList(); };
    if (line.formatGiven) {
        // The reasons run from the particular to the general: a missing plugin, then a missing
        // module, then the list of what could be written instead. The last message shows the name
        // as the user typed it.
        if (!imagefile::isWritableFormat(lowered(formatOption))) {
            if (const auto plugged = notPluggedIn(lowered(formatOption)); !plugged)
                return plugged;
            if (const std::string missing = imagefile::withoutModule(lowered(formatOption)); !missing.empty())
                return refused(missing);
            return refused(Message("--format takes one of %1, not '%2'").arg(list(), formatOption));
        }
        line.format = lowered(formatOption);
    } else {
        line.format = imagefile::formatForPath(line.path);
        // An empty format means that the suffix tells nothing; the same reasons are then tried on
        // the suffix.
        if (line.format.empty()) {
            if (const auto plugged = notPluggedIn(lowered(suffixOf(line.path))); !plugged)
                return plugged;
            if (const std::string missing = imagefile::withoutModule(lowered(suffixOf(line.path))); !missing.empty())
                return refused(missing);
            return refused(Message("cannot tell an image format by the name '%1'; name the file with one of the "
                                   "suffixes %2, or give --format")
                               .arg(line.path, list()));
        }
    }
    // Asked again for a format that was accepted, since both ways above can arrive here without
    // having put this question.
    if (const std::string missing = imagefile::withoutModule(line.format); !missing.empty())
        return refused(missing);
    // These three compare with "png" itself, so they must come after the format is settled. Each
    // guards something that another format would lose or not allow: strips, 16 bits a channel,
    // transparency.
    if (line.strips && line.format != "png")
        return refused(
            Message("--strips writes PNG only, not %1").arg(line.format));
    if (line.picture.depth == 16 && line.format != "png")
        return refused(Message("--depth 16 needs a format of 16 bits a channel: png, not %1")
                                      .arg(line.format));
    if (line.picture.background.alpha() < 255 && line.format != "png")
        return refused(
            Message("--background transparent needs a format that keeps transparency: png, not %1")
                .arg(line.format));
    // An icon holds at most 256 x 256 pixels; Qt's writer would shrink the
    // picture to fit, and say nothing.
    const picture::Size size = render::Plan(line.picture).size;
    // One side over the limit is enough: 300 x 200 is refused.
    if ((line.format == "ico" || line.format == "cur") && (size.width() > 256 || size.height() > 256))
        return refused(
            Message("%1 holds pictures of at most 256 x 256 pixels, and this one is %2 x %3")
                .arg(uppered(line.format))
                .arg(size.width())
                .arg(size.height()));
    // libjpeg's own bound; Qt's writer would fail only after the walk, with
    // a warning of its own.
    constexpr int mostJpeg = 65500;
    if ((line.format == "jpg" || line.format == "jpeg") && (size.width() > mostJpeg || size.height() > mostJpeg))
        return refused(
            Message("JPEG holds pictures of at most %1 pixels each way, and this one is %2 x %3")
                .arg(mostJpeg)
                .arg(size.width())
                .arg(size.height()));
    return {};
}

} // namespace cli
