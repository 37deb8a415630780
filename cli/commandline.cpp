#include "commandline.h"
#include "givenwords.h"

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

#include "imagefile/formats.h"
#include "orbit/mapparameters.h"
#include "render/plan.h"
#include "shading/colourmaps.h"
#include "video/videobuild.h"
#include "video/videoformat.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>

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

QString colourMapNames()
{
    return QString::fromStdString(colourMapList());
}

constexpr std::string_view description = "Draws the orbit of a three-variable map as 2,000,000 red points.";


// The options in the order in which their refusals come: of several given
// without their mode, or without what they need, the first here is named.
// An option not named here comes after these, in the table's order.
const std::vector<const Option*>& refusalOrder()
{
    static const std::vector<const Option*> ordered = [] {
        namespace named = optionNames;
        std::vector<const Option*> order;
        for (const QLatin1String name :
             {named::steps, named::view, named::skip, named::scale, named::density, named::format, named::size,
              named::fit, named::plain, named::colours, named::shade, named::gamma, named::background,
              named::colourBy, named::depth, named::strips, named::pan, named::frames, named::turn, named::grow,
              named::frameRange, named::threads, named::fps, named::lossless, named::quality,
              named::recipe})
            order.push_back(optionNamed(QString(name)));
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
    for (const Option* option : refusalOrder())
        if (refuses(*option) && words.isSet(option->name))
            return option;
    return nullptr;
}

// The first option of the line that needs `need`.
const Option* needing(const GivenWords& words, Need need)
{
    return firstRefused(words, [need](const Option& option) { return (option.needs & need) != 0; });
}

CommandLine answer(CommandLine::Action what, std::string text)
{
    CommandLine line;
    line.what = what;
    line.text = std::move(text);
    return line;
}

orbitplot::Refused<QString> refused(const QString& why)
{
    return orbitplot::refused(why);
}

// `text` in lines of at most 79 characters, each ended, broken at spaces.
QString wrapped(const QString& text)
{
    QString lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > 79) {
            lines += line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    return lines + line + QLatin1Char('\n');
}

QString helpText()
{
    const std::vector<ParserOption> described = tableOptions(colourMapList());
    const QString text = QString::fromStdString(optionHelp("orbitplot", description, described));
    return text + QStringLiteral(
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
        .arg(wrapped(QStringLiteral("Formats this machine writes, by suffix or --format: ") +
                     imagefile::writableFormats().join(QStringLiteral(", ")) + QLatin1Char('.')));
}

// An option as the user writes it: -h, --render.
QString dashed(const QString& name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Why the parser refused the line's words, as our other refusals say it.
QString parseFailure(const ParsedLine& line)
{
    const QString name = fromWord(line.failureName());
    switch (line.failure()) {
    case ParseFailure::UnknownOption:
        return QStringLiteral("unknown option %1").arg(dashed(name));
    case ParseFailure::MissingValue:
        return QStringLiteral("%1 needs a value").arg(name);
    case ParseFailure::UnexpectedValue:
        return QStringLiteral("%1 takes no value").arg(name);
    case ParseFailure::None:
        break;
    }
    return {};
}

// A file name that reads as an option: "--render -platform --steps 1000"
// means no file named -platform, nor "--render --plain" one named --plain.
bool optionLike(const QString& path)
{
    return path.startsWith(QLatin1Char('-')) && path != QLatin1String("-");
}

bool optionLike(const std::string& path)
{
    return path.starts_with('-') && path != "-";
}

QString optionAsFile(QLatin1String option, const QString& path)
{
    return QStringLiteral("--%1 needs a file name, not the option %2 (a file whose name begins with - is named "
                          "./%2)")
        .arg(option, path);
}

// A finite number, written with nothing around it.
bool finite(const QString& text, double& value)
{
    const std::optional<double> read = finiteNumber(toWord(text));
    value = read.value_or(0);
    return read.has_value();
}

// A whole number of decimal digits alone, in range of int64.
bool wholeNumber(const QString& text, std::int64_t& value)
{
    const std::optional<std::int64_t> read = cli::wholeNumber(toWord(text));
    value = read.value_or(0);
    return read.has_value();
}

// A map's file is a few hundred bytes; anything much larger is not one.
constexpr qint64 largestMapFile = 64 * 1024;

// The text of the map's file at `path`, or why it cannot be had or is no
// map's.
orbitplot::Checked<QString, QByteArray> mapFileText(const QString& path)
{
    // By the very bytes of its name, which need not be UTF-8; not waiting
    // for a pipe's writer, where one without reads as empty.
    const int fd = ::open(toArgument(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0)
            ::close(fd);
        return orbitplot::refused(QStringLiteral("cannot read the map %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return orbitplot::refused(QStringLiteral("cannot read the map %1: it is a folder").arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return orbitplot::refused(QStringLiteral("cannot read the map %1: %2").arg(path, file.errorString()));
    }
    // One byte past the largest, in as many reads as a pipe takes.
    QByteArray text;
    while (text.size() <= largestMapFile) {
        const QByteArray more = file.read(largestMapFile + 1 - text.size());
        if (more.isEmpty())
            break;
        text += more;
    }
    if (file.error() != QFileDevice::NoError)
        return orbitplot::refused(QStringLiteral("cannot read the map %1: %2").arg(path, file.errorString()));
    if (text.size() > largestMapFile)
        return orbitplot::refused(
            QStringLiteral("the map %1 is larger than %2 bytes, which no map is").arg(path).arg(largestMapFile));
    if (text.contains('\0'))
        return orbitplot::refused(QStringLiteral("the map %1 is not text").arg(path));
    return text;
}

// The map that --map and --set make of the window's: the file's
// parameters, then each of --set's; or why it is refused.
orbitplot::Checked<QString, orbit::MapParameters> mapAsked(const GivenWords& words)
{
    orbit::MapReading reading;
    if (words.isSet(optionNames::map)) {
        const QString path = words.value(optionNames::map);
        if (path.isEmpty())
            return orbitplot::refused(QStringLiteral("--map needs a file name"));
        if (optionLike(path))
            return orbitplot::refused(optionAsFile(optionNames::map, path));
        const orbitplot::Checked<QString, QByteArray> file = mapFileText(path);
        if (!file)
            return orbitplot::refused(file.why());
        const QByteArray& text = *file;
        const std::string refused =
            reading.readText(std::string_view(text.constData(), std::size_t(text.size())), path.toStdString());
        if (!refused.empty())
            return orbitplot::refused(QStringLiteral("the map ") + QString::fromStdString(refused));
    }
    for (const QString& given : words.values(optionNames::set))
        for (const QString& each : given.split(QLatin1Char(','))) {
            const qsizetype equals = each.indexOf(QLatin1Char('='));
            if (equals <= 0)
                return orbitplot::refused(QStringLiteral("--set takes NAME=VALUE, or several of them as a=1,b=2, not '%1'").arg(given));
            const std::string refused =
                reading.assign(each.left(equals).toStdString(), each.mid(equals + 1).toStdString());
            if (!refused.empty())
                return orbitplot::refused(QStringLiteral("--set: ") + QString::fromStdString(refused));
        }
    if (const std::string refused = reading.check(); !refused.empty())
        return orbitplot::refused(QString::fromStdString(refused));
    return reading.map();
}

// The rest of a line of --analyse and --export, whose steps and view are
// read already.
orbitplot::Checked<QString, CommandLine> numbersAsked(const GivenWords& words, CommandLine& line,
                                                      bool analysing, bool exporting)
{
    line.analyse = analysing;
    line.json = words.isSet(optionNames::json);
    const std::int64_t steps = line.picture.steps;
    if (words.isSet(optionNames::skip)) {
        const QString text = words.value(optionNames::skip);
        if (!wholeNumber(text, line.skip) || line.skip >= steps)
            return refused(QStringLiteral("--skip takes a whole number from 0 to %1, one less than the steps, not '%2'")
                               .arg(steps - 1)
                               .arg(text));
    } else if (line.skip >= steps) {
        return refused(QStringLiteral("--steps %1 leaves nothing after the %2 steps that are left out unless --skip "
                                      "says fewer")
                           .arg(steps)
                           .arg(line.skip));
    }
    if (exporting) {
        line.exportPath = words.bytes(optionNames::exportData);
        if (line.exportPath.empty())
            return refused(QStringLiteral("--export needs a file name, or - for standard output"));
        if (optionLike(line.exportPath))
            return refused(optionAsFile(optionNames::exportData, fromWord(line.exportPath)));
        if (analysing && line.exportPath == "-")
            return refused(QStringLiteral("--export - and --analyse would both write standard output; name a file "
                                          "for --export"));
        // The figures and the rows would be mixed in one stream.
        if (analysing && isStandardOutput(line.exportPath))
            return refused(QStringLiteral("--export '%1' is standard output, where --analyse writes its figures; name "
                                          "another file for --export")
                               .arg(fromWord(line.exportPath)));
        const QString names = QString::fromLatin1(datafile::dataFormatNames.data(),
                                                  qsizetype(datafile::dataFormatNames.size()));
        if (words.isSet(optionNames::format)) {
            const QString asked = words.value(optionNames::format);
            const auto format = datafile::dataFormatNamed(asked.toStdString());
            if (!format)
                return refused(QStringLiteral("--format with --export takes one of %1, not '%2'").arg(names, asked));
            line.exportFormat = *format;
        } else {
            const QString suffix = line.exportPath == "-" ? QString() : QFileInfo(fromWord(line.exportPath)).suffix();
            const auto format = datafile::dataFormatNamed(suffix.isEmpty() ? "csv" : suffix.toStdString());
            if (!format)
                return refused(QStringLiteral("cannot tell a data format by the name '%1'; name the file with one "
                                              "of the suffixes %2, or give --format")
                                   .arg(fromWord(line.exportPath), names));
            line.exportFormat = *format;
        }
    }
    return line;
}

// The rest of a line of --render with --frames, whose picture is read.
orbitplot::Checked<QString, CommandLine> animationAsked(const GivenWords& words, CommandLine& line)
{
    animate::AnimationRequest animation;
    animation.start = line.picture;
    const QString framesText = words.value(optionNames::frames);
    std::int64_t frames = 0;
    if (!wholeNumber(framesText, frames) || frames < 2 || frames > animate::AnimationRequest::mostFrames)
        return refused(QStringLiteral("--frames takes a whole number from 2 to %1, not '%2'")
                           .arg(animate::AnimationRequest::mostFrames)
                           .arg(framesText));
    animation.frames = int(frames);
    animation.last = animation.frames;
    QStringList turned;
    for (const QString& text : words.values(optionNames::turn)) {
        const QString axis = text.section(QLatin1Char(':'), 0, 0);
        double degrees = 0;
        double* angle = axis == QLatin1String("theta") ? &animation.theta
                        : axis == QLatin1String("phi") ? &animation.phi
                        : axis == QLatin1String("rho") ? &animation.rho
                                                       : nullptr;
        if (!angle || text.count(QLatin1Char(':')) != 1 || !finite(text.section(QLatin1Char(':'), 1), degrees))
            return refused(QStringLiteral("--turn takes AXIS:DEGREES, the axis theta, phi or rho and a finite number, "
                                          "not '%1'")
                               .arg(text));
        if (turned.contains(axis))
            return refused(QStringLiteral("--turn %1 is given more than once").arg(axis));
        turned << axis;
        *angle = degrees;
    }
    // Each frame's angles as the animation will have them: a start and a
    // turn, each finite, may still sum past the largest double.
    for (int k = 1; k <= animation.frames; ++k) {
        const render::RenderRequest frame = animate::frameOf(animation, k);
        if (!std::isfinite(frame.theta) || !std::isfinite(frame.phi) || !std::isfinite(frame.rho))
            return refused(QStringLiteral("--view and --turn together turn frame %1 of %2 beyond any angle a number "
                                          "holds; give smaller angles")
                               .arg(k)
                               .arg(animation.frames));
    }
    animation.grow = words.isSet(optionNames::grow);
    if (const std::string why = pathAsked(words, animation); !why.empty())
        return refused(fromWord(why));
    if (const std::string why = blurAsked(words, animation); !why.empty())
        return refused(fromWord(why));
    if (words.isSet(optionNames::frameRange)) {
        const QString text = words.value(optionNames::frameRange);
        const QStringList ends = text.split(QLatin1Char(':'));
        std::int64_t first = 0, last = 0;
        if (ends.size() != 2 || !wholeNumber(ends[0], first) || !wholeNumber(ends[1], last) || first < 1 ||
            first > last || last > frames)
            return refused(QStringLiteral("--frame-range takes A:B, whole numbers with 1 <= A <= B <= %1, not '%2'")
                               .arg(frames)
                               .arg(text));
        animation.first = int(first);
        animation.last = int(last);
    }
    if (words.isSet(optionNames::threads)) {
        const QString text = words.value(optionNames::threads);
        std::int64_t threads = 0;
        if (!wholeNumber(text, threads) || threads < 1 || threads > 1024)
            return refused(QStringLiteral("--threads takes a whole number from 1 to 1024, not '%1'").arg(text));
        animation.threads = int(threads);
    }
    if (line.strips)
        return refused(QStringLiteral("--strips does not go with --frames"));
    // Where the frames go: numbered files, or one after another.
    const QString path = fromWord(line.path);
    // By its ending alone: a name that is not UTF-8 is a video as well.
    const bool isVideo = path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ||
                         path.endsWith(QLatin1String(".webm"), Qt::CaseInsensitive) ||
                         path.endsWith(QLatin1String(".mkv"), Qt::CaseInsensitive);
    if (isVideo) {
        const orbitplot::Checked<std::string, video::Codec> codec =
            video::codecFor(line.path, words.isSet(optionNames::lossless));
        if (!codec)
            return refused(QString::fromStdString(codec.why()));
        const auto frame = render::Plan(line.picture).size;
        if (const auto even = video::encodable(*codec, picture::Size(frame.width(), frame.height())); !even)
            return refused(QString::fromStdString(even.why()));
        if (words.isSet(optionNames::frameRange))
            return refused(QStringLiteral("--frame-range makes numbered frames or a stream, not a video"));
        line.video = *codec;
        if (words.isSet(optionNames::fps)) {
            const QString text = words.value(optionNames::fps);
            std::int64_t fps = 0;
            if (!wholeNumber(text, fps) || fps < 1 || fps > 240)
                return refused(QStringLiteral("--fps takes a whole number from 1 to 240, not '%1'").arg(text));
            line.fps = double(fps);
        }
        if (words.isSet(optionNames::quality)) {
            const QString text = words.value(optionNames::quality);
            std::int64_t quality = -1;
            if (!wholeNumber(text, quality))
                quality = -1;
            if (const auto taken = video::qualityTaken(*codec, quality, toWord(text)); !taken)
                return refused(fromWord(taken.why()));
            line.quality = int(quality);
        }
    } else {
        if (const Option* option = needing(words, Video))
            return refused(QStringLiteral("--%1 goes with a video (.mp4, .webm or .mkv)").arg(option->name));
        if (path != QLatin1String("-") && frameNumbered(line.path).empty())
            return refused(QStringLiteral("--frames writes to a name with one frame number in it, as "
                                          "frame-%04d.png, to - for standard output, or to a video (.mp4, .webm, "
                                          ".mkv); '") +
                           path + QStringLiteral("' is none of them"));
    }
    line.animation = animation;
    return line;
}

// The rest of a line of --render or --explore, whose mode, steps and view
// are read already.
orbitplot::Checked<QString, CommandLine> pictureAsked(const GivenWords& words, CommandLine& line)
{
    namespace named = optionNames;
    render::RenderRequest& request = line.picture;
    line.scaleGiven = words.isSet(named::scale);
    if (words.isSet(named::scale)) {
        // With a size of its own, the scale no longer sizes the picture,
        // and may go further.
        const QString text = words.value(named::scale);
        const double most = words.isSet(named::size) ? render::RenderRequest::largestSizedScale
                                                      : render::RenderRequest::largestScale;
        if (!finite(text, request.scale) || !(request.scale > 0) || request.scale > most)
            return refused(QStringLiteral("--scale takes a number above 0 and at most 8, or 256 with --size, not '%1'")
                               .arg(text));
    }
    if (words.isSet(named::pan)) {
        const QString text = words.value(named::pan);
        const QStringList moves = text.split(QLatin1Char(','));
        std::int64_t x = 0, y = 0;
        const auto signedWhole = [](const QString& part, std::int64_t& value) {
            const bool negative = part.startsWith(QLatin1Char('-'));
            if (!wholeNumber(negative ? part.mid(1) : part, value))
                return false;
            value = negative ? -value : value;
            return std::abs(value) <= render::RenderRequest::farthestPan;
        };
        if (moves.size() != 2 || !signedWhole(moves[0], x) || !signedWhole(moves[1], y))
            return refused(QStringLiteral("--pan takes two whole numbers of pixels, x,y, each from -%1 to %1, not '%2'")
                               .arg(render::RenderRequest::farthestPan)
                               .arg(text));
        request.pan = QPoint(int(x), int(y));
    }
    if (words.isSet(named::size)) {
        const QString text = words.value(named::size);
        const QStringList sides = text.split(QLatin1Char('x'));
        std::int64_t width = 0, height = 0;
        constexpr int least = render::RenderRequest::smallestSide, most = render::RenderRequest::largestSide;
        if (sides.size() != 2 || !wholeNumber(sides[0], width) || !wholeNumber(sides[1], height) || width < least ||
            height < least || width > most || height > most)
            return refused(QStringLiteral("--size takes WIDTHxHEIGHT, each a whole number of pixels from %1 to %2, "
                                          "not '%3'")
                               .arg(least)
                               .arg(most)
                               .arg(text));
        request.size = QSize(int(width), int(height));
    } else if (const QSize frame = render::Plan(request).frame;
               frame.width() < render::RenderRequest::smallestSide ||
               frame.height() < render::RenderRequest::smallestSide) {
        return refused(QStringLiteral("--scale %1 makes a picture of %2 x %3 pixels; it takes at least %4, for %5 "
                                      "pixels each way")
                           .arg(words.value(named::scale))
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(std::ceil(1e4 * render::RenderRequest::smallestSide / 1080.0) / 1e4)
                           .arg(render::RenderRequest::smallestSide));
    }
    request.fit = words.isSet(named::fit);
    if (request.fit && words.isSet(named::scale))
        return refused(QStringLiteral("--fit chooses the scale itself; give --fit or --scale, not both"));
    request.plain = words.isSet(named::plain);
    if (words.isSet(named::strips)) {
        const QString text = words.value(named::strips);
        const int rows = render::Plan(request).size.height();
        std::int64_t strips = 0;
        if (!wholeNumber(text, strips) || strips < 1 || strips > rows)
            return refused(QStringLiteral("--strips takes a whole number from 1 to %1, the picture's rows, not '%2'")
                               .arg(rows)
                               .arg(text));
        line.strips = int(strips);
    }
    if (words.isSet(named::background)) {
        const QString text = words.value(named::background);
        const std::optional<NamedColour> named = colourNamed(toWord(text));
        const QColor colour =
            named ? QColor::fromRgba64(named->red, named->green, named->blue, named->alpha) : QColor();
        request.background = text == QLatin1String("transparent") ? QColor(Qt::transparent) : colour;
        if (text != text.trimmed() || !colour.isValid() ||
            (colour.alpha() < 255 && text != QLatin1String("transparent")))
            return refused(QStringLiteral("--background takes #rrggbb, the name of a colour, or transparent, not '%1'")
                               .arg(text));
    }
    if (words.isSet(named::skip)) {
        const QString text = words.value(named::skip);
        if (!wholeNumber(text, request.skip) || request.skip > request.steps)
            return refused(QStringLiteral("--skip takes a whole number from 0 to %1, the steps, not '%2'")
                               .arg(request.steps)
                               .arg(text));
    }
    request.density = words.isSet(named::density);
    if (const Option* option = needing(words, Density); option && !request.density)
        return refused(QStringLiteral("--%1 goes with --density").arg(option->name));
    if (words.isSet(named::colours)) {
        const QString text = words.value(named::colours);
        request.style.colours = shading::colourMapNamed(text.toStdString());
        if (!request.style.colours || text != text.trimmed())
            return refused(QStringLiteral("--colours takes one of %1, not '%2'").arg(colourMapNames(), text));
    }
    if (words.isSet(named::shade)) {
        const QString text = words.value(named::shade);
        const QStringList names{QStringLiteral("log"), QStringLiteral("linear"), QStringLiteral("sqrt"),
                                QStringLiteral("eqhist")};
        const qsizetype which = names.indexOf(text);
        if (which < 0)
            return refused(QStringLiteral("--shade takes one of log, linear, sqrt, eqhist, not '%1'").arg(text));
        request.style.shade = shading::Shading(which);
    }
    if (words.isSet(named::colourBy)) {
        const QString text = words.value(named::colourBy);
        if (text != QLatin1String("depth") && text != QLatin1String("time"))
            return refused(QStringLiteral("--colour-by takes depth or time, not '%1'").arg(text));
        if (words.isSet(named::shade))
            return refused(QStringLiteral("--shade acts on counts of visits; --colour-by %1 colours by their mean")
                               .arg(text));
        request.style.by = text == QLatin1String("depth") ? shading::Colouring::Depth : shading::Colouring::Time;
    }
    if (words.isSet(named::depth)) {
        const QString text = words.value(named::depth);
        if (text != QLatin1String("8") && text != QLatin1String("16"))
            return refused(QStringLiteral("--depth takes 8 or 16, not '%1'").arg(text));
        request.depth = text.toInt();
    }
    if (words.isSet(named::gamma)) {
        const QString text = words.value(named::gamma);
        if (!finite(text, request.style.gamma) || !(request.style.gamma >= 0.1) || !(request.style.gamma <= 10))
            return refused(QStringLiteral("--gamma takes a number from 0.1 to 10, not '%1'").arg(text));
    }
    if (const std::string why = stereoAsked(words, request, line.strips, words.isSet(named::frames),
                                              line.what == CommandLine::Action::Explore);
        !why.empty())
        return refused(fromWord(why));
    line.formatAsked = words.value(named::format);
    line.formatGiven = words.isSet(named::format);
    if (const Option* option = needing(words, Frames); option && !words.isSet(named::frames))
        return refused(QStringLiteral("--%1 goes with --frames").arg(option->name));
    if (words.isSet(named::frames))
        return animationAsked(words, line);
    return line;
}

} // namespace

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
        if (at + 1 < pattern.size() && pattern[at + 1] == '%') {
            named += '%';
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        const bool zeros = end < pattern.size() && pattern[end] == '0';
        end += zeros;
        std::size_t width = 0;
        if (end < pattern.size() && pattern[end] >= '1' && pattern[end] <= '9')
            width = std::size_t(pattern[end++] - '0');
        if (end >= pattern.size() || pattern[end] != 'd')
            return {}; // any other percent sign is not ours to read
        ++numbers;
        const std::string number = std::to_string(k);
        if (number.size() < width)
            named.append(width - number.size(), zeros ? '0' : ' ');
        named += number;
        at = end;
    }
    if (numbers != 1)
        return {};
    return named;
}

orbitplot::Checked<QString, CommandLine> CommandLine::parse(const std::vector<std::string>& arguments)
{
    namespace named = optionNames;
    // The parser would take "--", which ends the options, as an option's
    // value, and read on past it. --recipe is read before the rest of the
    // line (recipe.h), where "--" is the name of its picture.
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        for (const Option& option : options())
            if (option.takesValue() && option.name != named::recipe &&
                arguments[i] == "--" + std::string(nameOf(option.name)) && arguments[i + 1] == "--")
                return refused(QStringLiteral("--%1 needs a value").arg(option.name));
    const std::span<const std::string> afterProgram =
        std::span(arguments).subspan(std::min<std::size_t>(1, arguments.size()));
    const GivenWords words(parseOptions(afterProgram, tableOptions()));
    if (!words.line().ok())
        return refused(parseFailure(words.line()));
    // --assemble's pieces follow it as words of their own.
    if (const std::vector<std::string>& stray = words.line().positionalArguments();
        !stray.empty() && !words.isSet(named::assemble))
        return refused(QStringLiteral("unexpected argument '%1'").arg(fromWord(stray.front())));
    const std::vector<std::string>& givenNames = words.line().optionNames();
    for (const std::string& name : givenNames) {
        const QString text = fromWord(name);
        const Option* option = optionNamed(text);
        if (std::count(givenNames.begin(), givenNames.end(), name) > 1 && !(option && option->repeats))
            return refused(QStringLiteral("%1 is given more than once").arg(dashed(text)));
    }
    if (words.isSet(named::help))
        return answer(Action::Help, helpText().toStdString());
    if (words.isSet(named::version))
        return answer(Action::Version, std::string("orbitplot ") + ORBITPLOT_VERSION + "\n");
    if (auto scanned = scanAsked(words)) {
        if (!*scanned)
            return orbitplot::refused(scanned->why());
        const orbitplot::Checked<QString, orbit::MapParameters> map = mapAsked(words);
        if (!map)
            return orbitplot::refused(map.why());
        CommandLine line;
        line.what = Action::Scan;
        line.scan = **scanned;
        if (const orbitplot::Checked<QString> reach = checkScanMap(*line.scan, *map); !reach)
            return orbitplot::refused(reach.why());
        return line;
    }
    const bool exploring = words.isSet(named::explore);
    const bool rendering = words.isSet(named::render);
    const bool analysing = words.isSet(named::analyse);
    const bool exporting = words.isSet(named::exportData);
    if (words.isSet(named::printMap) && (exploring || rendering || analysing || exporting))
        return refused(QStringLiteral("--print-map does not go with --%1")
                           .arg(rendering   ? named::render
                                : exploring ? named::explore
                                : analysing ? named::analyse
                                            : named::exportData));
    if (exploring && (rendering || analysing || exporting))
        return refused(QStringLiteral("--explore does not go with --%1")
                           .arg(rendering ? named::render : analysing ? named::analyse : named::exportData));
    if (rendering && (analysing || exporting))
        return refused(
            QStringLiteral("--render does not go with --%1").arg(analysing ? named::analyse : named::exportData));
    const unsigned modes = (rendering ? Render : 0u) | (exploring ? Explore : 0u) | (analysing ? Analyse : 0u) |
                           (exporting ? Export : 0u);
    if (const Option* option =
            firstRefused(words, [modes](const Option& given) { return given.modes && !(given.modes & modes); }))
        return refused(QStringLiteral("--%1 goes with %2").arg(option->name, modeNames(option->modes)));
    const orbitplot::Checked<QString, orbit::MapParameters> map = mapAsked(words);
    if (!map)
        return orbitplot::refused(map.why());
    if (words.isSet(optionNames::printMap))
        return answer(Action::PrintMap, orbit::mapText(*map));
    if (!modes) {
        CommandLine window;
        window.picture.map = *map;
        return window;
    }

    CommandLine line;
    line.picture.map = *map;
    line.what = exploring ? Action::Explore : rendering ? Action::Render : Action::Analyse;
    render::RenderRequest& request = line.picture;
    if (rendering) {
        line.path = words.bytes(named::render);
        if (line.path.empty())
            return refused(QStringLiteral("--render needs a file name, or - for standard output"));
        if (optionLike(line.path))
            return refused(optionAsFile(named::render, fromWord(line.path)));
    }
    if (words.isSet(named::steps)) {
        const QString text = words.value(named::steps);
        if (!wholeNumber(text, request.steps) || request.steps < 1 || request.steps > render::RenderRequest::mostSteps)
            return refused(
                QStringLiteral("--steps takes a whole number from 1 to 1000000000000, not '%1'").arg(text));
    }
    if (words.isSet(named::view)) {
        const QString text = words.value(named::view);
        const QStringList angles = text.split(QLatin1Char(','));
        if (angles.size() != 3 || !finite(angles[0], request.theta) || !finite(angles[1], request.phi) ||
            !finite(angles[2], request.rho))
            return refused(
                QStringLiteral("--view takes three finite angles in degrees, theta,phi,rho, not '%1'").arg(text));
    }
    if (!rendering && !exploring)
        return numbersAsked(words, line, analysing, exporting);
    return pictureAsked(words, line);
}

// Formats that Qt writes through the plugins of Debian's
// qt6-image-formats-plugins, which a machine may lack: refused where it is
// one of them.
orbitplot::Checked<QString> notPluggedIn(const QString& format)
{
    static const QStringList plugged{QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("webp"),
                                     QStringLiteral("icns"), QStringLiteral("tga"),  QStringLiteral("wbmp"),
                                     QStringLiteral("jp2"),  QStringLiteral("mng")};
    if (!plugged.contains(format))
        return {};
    return orbitplot::refused(
        QStringLiteral("this machine's Qt cannot write %1 pictures; Debian's qt6-image-formats-plugins adds them")
            .arg(format.toUpper()));
}

orbitplot::Checked<QString> settleFormat(CommandLine& line)
{
    if (line.video) {
        // Frames of 8 bits a channel, opaque, in the video's own codec.
        if (line.formatGiven)
            return orbitplot::refused(
                QStringLiteral("--format does not go with a video, whose name says its container"));
        if (line.picture.depth == 16)
            return orbitplot::refused(QStringLiteral("--depth 16 needs PNG frames, not a video"));
        if (line.picture.background.alpha() < 255)
            return orbitplot::refused(QStringLiteral("--background transparent needs PNG frames, not a video"));
        if (const std::string unavailable = video::unavailable(); !unavailable.empty())
            return orbitplot::refused(QString::fromStdString(unavailable));
        return {};
    }
    const QString formatOption = line.formatAsked;
    const QStringList offered = imagefile::writableFormats();
    const QString list = offered.join(QStringLiteral(", "));
    if (line.formatGiven) {
        if (!offered.contains(formatOption.toLower())) {
            if (const auto plugged = notPluggedIn(formatOption.toLower()); !plugged)
                return plugged;
            return orbitplot::refused(QStringLiteral("--format takes one of %1, not '%2'").arg(list, formatOption));
        }
        line.format = formatOption.toLower().toLatin1();
    } else {
        line.format = imagefile::formatForPath(fromWord(line.path));
        if (line.format.isEmpty()) {
            if (const auto plugged = notPluggedIn(QFileInfo(fromWord(line.path)).suffix().toLower()); !plugged)
                return plugged;
            return orbitplot::refused(
                QStringLiteral("cannot tell an image format by the name '%1'; name the file with one of the "
                               "suffixes %2, or give --format")
                    .arg(fromWord(line.path), list));
        }
    }
    if (line.strips && line.format != "png")
        return orbitplot::refused(
            QStringLiteral("--strips writes PNG only, not %1").arg(QString::fromLatin1(line.format)));
    if (line.picture.depth == 16 && line.format != "png")
        return orbitplot::refused(QStringLiteral("--depth 16 needs a format of 16 bits a channel: png, not %1")
                                      .arg(QString::fromLatin1(line.format)));
    if (line.picture.background.alpha() < 255 && line.format != "png")
        return orbitplot::refused(
            QStringLiteral("--background transparent needs a format that keeps transparency: png, not %1")
                .arg(QString::fromLatin1(line.format)));
    // An icon holds at most 256 x 256 pixels; Qt's writer would shrink the
    // picture to fit, and say nothing.
    const QSize size = render::Plan(line.picture).size;
    if ((line.format == "ico" || line.format == "cur") && (size.width() > 256 || size.height() > 256))
        return orbitplot::refused(
            QStringLiteral("%1 holds pictures of at most 256 x 256 pixels, and this one is %2 x %3")
                .arg(QString::fromLatin1(line.format.toUpper()))
                .arg(size.width())
                .arg(size.height()));
    // libjpeg's own bound; Qt's writer would fail only after the walk, with
    // a warning of its own.
    constexpr int mostJpeg = 65500;
    if ((line.format == "jpg" || line.format == "jpeg") && (size.width() > mostJpeg || size.height() > mostJpeg))
        return orbitplot::refused(
            QStringLiteral("JPEG holds pictures of at most %1 pixels each way, and this one is %2 x %3")
                .arg(mostJpeg)
                .arg(size.width())
                .arg(size.height()));
    return {};
}

} // namespace cli
