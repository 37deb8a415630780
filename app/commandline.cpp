/*
 * Turns the program's arguments into one commandline: the action to take with its settings, or a
 * refusal worded for the user. parse lets Qt split the line, refuses misuse that Qt lets pass,
 * settles the action and reads the values in an order where later limits rest on earlier ones. It
 * ends in numbersasked or animationasked where the line calls for them; both fill the commandline
 * that parse began. The image format stays as typed until settleformat, to be called on a parsed
 * line, resolves it and checks the picture against it.
 */
#include "commandline.h"

#include "arguments.h"
#include "standardoutput.h"

#include "imagefile/formats.h"
#include "render/colourmaps.h"
#include "video/videobuild.h"
#include "video/videoformat.h"

#include <QColor>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace app {

namespace {

// The names stand without dashes, as Qt's parser wants them. The same constants declare the
// options, look up their values and word the refusals, so a name changed here changes in all
// three.
constexpr QLatin1String stepsname("steps");
constexpr QLatin1String viewname("view");
constexpr QLatin1String scalename("scale");
constexpr QLatin1String densityname("density");
constexpr QLatin1String formatname("format");
constexpr QLatin1String rendername("render");
constexpr QLatin1String analysename("analyse");
constexpr QLatin1String exportname("export");
constexpr QLatin1String skipname("skip");
constexpr QLatin1String jsonname("json");
constexpr QLatin1String sizename("size");
constexpr QLatin1String fitname("fit");
constexpr QLatin1String plainname("plain");
constexpr QLatin1String coloursname("colours");
constexpr QLatin1String shadename("shade");
constexpr QLatin1String gammaname("gamma");
constexpr QLatin1String backgroundname("background");
constexpr QLatin1String colourbyname("colour-by");
constexpr QLatin1String depthname("depth");
constexpr QLatin1String stripsname("strips");
constexpr QLatin1String panname("pan");
constexpr QLatin1String explorename("explore");
constexpr QLatin1String framesname("frames");
constexpr QLatin1String turnname("turn");
constexpr QLatin1String growname("grow");
constexpr QLatin1String framerangename("frame-range");
constexpr QLatin1String threadsname("threads");
constexpr QLatin1String fpsname("fps");
constexpr QLatin1String losslessname("lossless");
constexpr QLatin1String recipename("recipe");

// The colour maps' names, as --help and the refusals list them.
QString colourmapnames()
{
    QStringList names;
    // The length goes along with the pointer, so a map's name need not end in a zero byte.
    for (const render::colourmap& map : render::colourmaps())
        names += QString::fromLatin1(map.name.data(), qsizetype(map.name.size()));
    return names.join(QStringLiteral(", "));
}

// For lines that end in a text rather than in work: help, version and refusals. All fields but the
// action and the text keep their defaults.
commandline answer(commandline::action what, const QString& text)
{
    commandline line;
    line.what = what;
    line.text = text;
    return line;
}

// A refusal is a fresh commandline, so whatever had been read into the one being filled is
// dropped. That is why the readers below may store a value first and test its range afterwards.
commandline refused(const QString& why)
{
    return answer(commandline::action::refuse, why);
}

// `text` in lines of at most 79 characters, each ended, broken at spaces.
QString wrapped(const QString& text)
{
    QString lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '))) {
        // The 1 is the space before the word: a line of 70 characters takes a word of 8, which
        // makes 79, but a word of 9 starts a new line. A word longer than 79 is not split; it
        // stands alone on a line that is too long.
        if (!line.isEmpty() && line.size() + 1 + word.size() > 79) {
            lines += line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The last line is still held back when the words run out, so it is added here. An empty text
    // gives a single line break.
    return lines + line + QLatin1Char('\n');
}

QString helptext(QCommandLineParser& parser)
{
    QString text = parser.helpText();
    // Qt puts this placeholder in the usage line where no application object exists to give the
    // program's name, so the name is filled in here.
    text.replace(QLatin1String("<executable_name>"), QLatin1String("orbitplot"));
    // The call of arg below belongs to this literal and not to the whole sum. Percent signs in the
    // parser's own text, such as frame-%04d.png in the help of --frames, therefore stay as they
    // are.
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
        "man orbitplot tells the map and its views, every option and every exit\n"
        "status.\n")
        .arg(wrapped(QStringLiteral("Formats this machine writes, by suffix or --format: ") +
                     imagefile::writableformats().join(QStringLiteral(", ")) + QLatin1Char('.')));
}

// An option as the user writes it: -h, --render.
QString dashed(const QString& name)
{
    // The parser hands names back without dashes, so they are put on again: one for a single
    // letter, two for a longer name.
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// Why Qt's parser refused the line, in the words of our other refusals.
QString parsefailure(const QCommandLineParser& parser)
{
    // Unknown options are asked for by name rather than picked out of the error text. Where there
    // are several, the first is named.
    if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty())
        return QStringLiteral("unknown option %1").arg(dashed(unknown.first()));
    const QString text = parser.errorText();
    // The other two refusals can be told apart only by Qt's English sentence. "Missing value after
    // '--steps'." becomes "--steps needs a value"; the captured part already has its dashes, so
    // dashed is not applied to it.
    static const QRegularExpression missing(QStringLiteral("^Missing value after '(.*)'\\.$"));
    static const QRegularExpression unexpected(QStringLiteral("^Unexpected value after '(.*)'\\.$"));
    if (const auto match = missing.match(text); match.hasMatch())
        return QStringLiteral("%1 needs a value").arg(match.captured(1));
    if (const auto match = unexpected.match(text); match.hasMatch())
        return QStringLiteral("%1 takes no value").arg(match.captured(1));
    // Any other wording, a translated one included, is passed on in the style of our refusals:
    // without the full stop and with a small first letter. The test for an empty text guards the
    // access to its first character.
    QString plain = text;
    if (plain.endsWith(QLatin1Char('.')))
        plain.chop(1);
    if (!plain.isEmpty())
        plain[0] = plain[0].toLower();
    return plain;
}

// A file name that reads as an option: "--render -platform --steps 1000"
// means no file named -platform, nor "--render --plain" one named --plain.
bool optionlike(const QString& path)
{
    // Qt's parser takes the word after an option that needs a value as that value, even when it
    // starts with a dash. A lone - is let through because it stands for standard output.
    return path.startsWith(QLatin1Char('-')) && path != QLatin1String("-");
}

QString optionasfile(QLatin1String option, const QString& path)
{
    // Both values go in by one call of arg, so a %1 or %2 that is part of the file's name is shown
    // as typed rather than replaced in its turn.
    return QStringLiteral("--%1 needs a file name, not the option %2 (a file whose name begins with - is named "
                          "./%2)")
        .arg(option, path);
}

// A finite number, written with nothing around it: Qt's own reading would
// pass over spaces and line breaks, which no other value takes.
bool finite(const QString& text, double& value)
{
    bool ok = false;
    value = text.isEmpty() || text != text.trimmed() ? 0 : text.toDouble(&ok);
    return ok && std::isfinite(value);
}

// A whole number of decimal digits alone, in range of int64.
bool wholenumber(const QString& text, std::int64_t& value)
{
    bool ok = QRegularExpression(QStringLiteral("\\A[0-9]+\\z")).match(text).hasMatch();
    // The pattern admits no sign, space or empty text, so "+5" and "" fail. It sets no limit on
    // length: twenty nines pass it, and toLongLong then clears ok because they do not fit. value
    // is 0 after either failure.
    value = ok ? text.toLongLong(&ok) : 0;
    return ok;
}

// The rest of a line of --analyse and --export, whose steps and view are
// read already.
commandline numbersasked(const QCommandLineParser& parser, commandline& line, bool analysing, bool exporting)
{
    // --export alone runs under the same action as --analyse, so this flag tells whether the
    // figures were asked for as well. exportpath, filled further down, does the same for the data
    // file.
    line.analyse = analysing;
    line.json = parser.isSet(QString(jsonname));
    // The steps given on the line or, without --steps, the default of the request. They must be
    // settled before the skip, whose limit they set.
    const std::int64_t steps = line.picture.steps;
    if (parser.isSet(QString(skipname))) {
        const QString text = parser.value(QString(skipname));
        // At least one step has to remain: with --steps 100 the largest skip is 99. The number is
        // read into line.skip, not into the picture's own skip, which parse fills for --render and
        // --explore.
        if (!wholenumber(text, line.skip) || line.skip >= steps)
            return refused(QStringLiteral("--skip takes a whole number from 0 to %1, one less than the steps, not '%2'")
                               .arg(steps - 1)
                               .arg(text));
    } else if (line.skip >= steps) {
        // Without --skip the default applies, which the help gives as 10000. A short orbit such as
        // --steps 5000 would then have no step left to measure or write, so the user is told which
        // number is in the way.
        return refused(QStringLiteral("--steps %1 leaves nothing after the %2 steps that are left out unless --skip "
                                      "says fewer")
                           .arg(steps)
                           .arg(line.skip));
    }
    if (exporting) {
        line.exportpath = parser.value(QString(exportname));
        if (line.exportpath.isEmpty())
            return refused(QStringLiteral("--export needs a file name, or - for standard output"));
        if (optionlike(line.exportpath))
            return refused(optionasfile(exportname, line.exportpath));
        // The plain dash is caught by its spelling. The check that follows it asks about the file
        // itself and so catches other names that lead to standard output. Without --analyse both
        // are allowed, as the rows then have the stream to themselves.
        if (analysing && line.exportpath == QLatin1String("-"))
            return refused(QStringLiteral("--export - and --analyse would both write standard output; name a file "
                                          "for --export"));
        // The figures and the rows would be mixed in one stream.
        if (analysing && isstandardoutput(toargument(line.exportpath)))
            return refused(QStringLiteral("--export '%1' is standard output, where --analyse writes its figures; name "
                                          "another file for --export")
                               .arg(line.exportpath));
        const QString names = QString::fromLatin1(datafile::dataformatnames.data(),
                                                  qsizetype(datafile::dataformatnames.size()));
        // A format given by name wins over the suffix, so --export points.txt --format csv is
        // accepted although txt alone would be refused.
        if (parser.isSet(QString(formatname))) {
            const QString asked = parser.value(QString(formatname));
            const auto format = datafile::dataformatnamed(asked.toStdString());
            if (!format)
                return refused(QStringLiteral("--format with --export takes one of %1, not '%2'").arg(names, asked));
            line.exportformat = *format;
        } else {
            // The dash is a stream and not a file name, so it is given no suffix. An empty suffix
            // then means csv, as it does for a name like "orbit", while "orbit.txt" has a suffix
            // that names no data format and is refused rather than taken as csv.
            const QString suffix = line.exportpath == QLatin1String("-")
                                       ? QString()
                                       : QFileInfo(line.exportpath).suffix();
            const auto format = datafile::dataformatnamed(suffix.isEmpty() ? "csv" : suffix.toStdString());
            if (!format)
                return refused(QStringLiteral("cannot tell a data format by the name '%1'; name the file with one "
                                              "of the suffixes %2, or give --format")
                                   .arg(line.exportpath, names));
            line.exportformat = *format;
        }
    }
    return line;
}

// The rest of a line of --render with --frames, whose picture is read.
commandline animationasked(const QCommandLineParser& parser, commandline& line)
{
    animate::animationrequest animation;
    // The picture as read so far is the one the animation starts from, which is why parse calls
    // this function last, after all the picture's options.
    animation.start = line.picture;
    const QString framestext = parser.value(QString(framesname));
    std::int64_t frames = 0;
    // The number is compared while it still has 64 bits. Narrowing it to int before the test could
    // turn a huge count into one that looks valid.
    if (!wholenumber(framestext, frames) || frames < 2 || frames > animate::animationrequest::mostframes)
        return refused(QStringLiteral("--frames takes a whole number from 2 to %1, not '%2'")
                           .arg(animate::animationrequest::mostframes)
                           .arg(framestext));
    animation.frames = int(frames);
    // The range ends at the last frame unless --frame-range, read further down, narrows it.
    animation.last = animation.frames;
    QStringList turned;
    for (const QString& text : parser.values(QString(turnname))) {
        const QString axis = text.section(QLatin1Char(':'), 0, 0);
        double degrees = 0;
        // Picks the field that the degrees will go to, so that one piece of code serves the three
        // axes. A null pointer marks a name that is none of them and is tested before it is used.
        double* angle = axis == QLatin1String("theta") ? &animation.theta
                        : axis == QLatin1String("phi") ? &animation.phi
                        : axis == QLatin1String("rho") ? &animation.rho
                                                       : nullptr;
        // For "theta:360" the axis is theta and the rest, 360, is read as the number. "theta"
        // fails for want of a colon, and "theta:10:20" because it has two.
        if (!angle || text.count(QLatin1Char(':')) != 1 || !finite(text.section(QLatin1Char(':'), 1), degrees))
            return refused(QStringLiteral("--turn takes AXIS:DEGREES, the axis theta, phi or rho and a finite number, "
                                          "not '%1'")
                               .arg(text));
        // parse lets --turn be repeated, since each axis may have its own, so a repeated axis has
        // to be caught here. Otherwise the later turn would silently replace the earlier one.
        if (turned.contains(axis))
            return refused(QStringLiteral("--turn %1 is given more than once").arg(axis));
        turned << axis;
        *angle = degrees;
    }
    // Each frame's angles as the animation will have them: a start and a
    // turn, each finite, may still sum past the largest double.
    for (int k = 1; k <= animation.frames; ++k) {
        const render::renderrequest frame = animate::frameof(animation, k);
        if (!std::isfinite(frame.theta) || !std::isfinite(frame.phi) || !std::isfinite(frame.rho))
            return refused(QStringLiteral("--view and --turn together turn frame %1 of %2 beyond any angle a number "
                                          "holds; give smaller angles")
                               .arg(k)
                               .arg(animation.frames));
    }
    animation.grow = parser.isSet(QString(growname));
    if (parser.isSet(QString(framerangename))) {
        const QString text = parser.value(QString(framerangename));
        const QStringList ends = text.split(QLatin1Char(':'));
        std::int64_t first = 0, last = 0;
        // The order of the tests matters: the count of parts is checked before ends[0] and ends[1]
        // are touched, and both numbers are read before they are compared. With --frames 100,
        // "11:20" is taken, while "20:11", "0:5" and "90:101" are refused.
        if (ends.size() != 2 || !wholenumber(ends[0], first) || !wholenumber(ends[1], last) || first < 1 ||
            first > last || last > frames)
            return refused(QStringLiteral("--frame-range takes A:B, whole numbers with 1 <= A <= B <= %1, not '%2'")
                               .arg(frames)
                               .arg(text));
        // Only the range changes; animation.frames keeps the full count. Frame 11 of 100 thus has
        // the same place in the turn whether it is made alone or with the others, and pieces made
        // on several machines fit together.
        animation.first = int(first);
        animation.last = int(last);
    }
    // Without the option animation.threads keeps its default, which the help describes as the
    // number of cores.
    if (parser.isSet(QString(threadsname))) {
        const QString text = parser.value(QString(threadsname));
        std::int64_t threads = 0;
        if (!wholenumber(text, threads) || threads < 1 || threads > 1024)
            return refused(QStringLiteral("--threads takes a whole number from 1 to 1024, not '%1'").arg(text));
        animation.threads = int(threads);
    }
    if (line.strips)
        return refused(QStringLiteral("--strips does not go with --frames"));
    // Where the frames go: numbered files, or one after another.
    const QString path = line.path;
    // By its ending alone: a name that is not UTF-8 is a video as well.
    const bool isVideo = path.endsWith(QLatin1String(".mp4"), Qt::CaseInsensitive) ||
                         path.endsWith(QLatin1String(".webm"), Qt::CaseInsensitive) ||
                         path.endsWith(QLatin1String(".mkv"), Qt::CaseInsensitive);
    if (isVideo) {
        QString why;
        // The codec depends on the file's ending and on --lossless together. Where there is none
        // for the pair, the reason comes back in why and becomes the refusal.
        const std::optional<video::codec> codec = video::codecfor(path, parser.isSet(QString(losslessname)), why);
        if (!codec)
            return refused(why);
        // A codec may not take each picture size. Asking now, with the size already settled by
        // --size or --scale, refuses the line before any frame is drawn.
        if (const QString odd = video::cannotencode(*codec, render::picturesize(line.picture)); !odd.isEmpty())
            return refused(odd);
        if (parser.isSet(QString(framerangename)))
            return refused(QStringLiteral("--frame-range makes numbered frames or a stream, not a video"));
        // Having a codec here is what marks the line as a video from now on: settleformat takes
        // its own branch for it, and the frames go to one film instead of numbered files.
        line.video = codec;
        if (parser.isSet(QString(fpsname))) {
            const QString text = parser.value(QString(fpsname));
            std::int64_t fps = 0;
            if (!wholenumber(text, fps) || fps < 1 || fps > 240)
                return refused(QStringLiteral("--fps takes a whole number from 1 to 240, not '%1'").arg(text));
            line.fps = double(fps);
        }
    } else {
        // Both options would have no effect on still frames, so they are refused rather than
        // ignored.
        for (const QLatin1String name : {fpsname, losslessname})
            if (parser.isSet(QString(name)))
                return refused(QStringLiteral("--%1 goes with a video (.mp4, .webm or .mkv)").arg(name));
        // framenumbered serves as the test here: its empty answer means that the name has no frame
        // number, has two, or holds a percent sign it cannot read. Without this check all frames
        // would go to one name or to none.
        if (path != QLatin1String("-") && framenumbered(path).isEmpty())
            return refused(QStringLiteral("--frames writes to a name with one frame number in it, as "
                                          "frame-%04d.png, to - for standard output, or to a video (.mp4, .webm, "
                                          ".mkv); '") +
                           path + QStringLiteral("' is none of them"));
    }
    // Stored last, when all checks have passed. Its presence is also what tells a line of frames
    // from one of a single picture.
    line.animation = animation;
    return line;
}

} // namespace

// Gives the file name of frame k, or an empty string where the pattern is not one that can be
// numbered. "frame-%04d.png" with k = 7 gives "frame-0007.png". Callers use the empty answer to
// turn a pattern down, so it must not be taken for a name.
QString framenumbered(const QString& pattern, int k)
{
    // Read on the name's very bytes, which need not be UTF-8: one
    // conversion of a frame number, %d or %0Nd (N up to 9), and %% for a
    // percent sign; nothing else of printf's.
    const QByteArray bytes = toargument(pattern);
    QByteArray named;
    int numbers = 0;
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        if (bytes[at] != '%') {
            named += bytes[at];
            continue;
        }
        // A doubled percent sign yields one and is not counted as a number, so "100%%-%d.png"
        // gives "100%-7.png" for frame 7. The extra step of at passes over the second sign, which
        // would otherwise start a conversion of its own.
        if (at + 1 < bytes.size() && bytes[at + 1] == '%') {
            named += '%';
            ++at;
            continue;
        }
        qsizetype end = at + 1;
        // The zero flag is read apart from the width, which has a single digit from 1 to 9. "%04d"
        // is thus zeros and width 4, "%4d" pads with spaces, and "%0d" has width 0 and pads
        // nothing.
        const bool zeros = end < bytes.size() && bytes[end] == '0';
        end += zeros;
        int width = 0;
        if (end < bytes.size() && bytes[end] >= '1' && bytes[end] <= '9')
            width = bytes[end++] - '0';
        // After the optional flag and width a d must follow. "%10d" stops here, since its width is
        // read as 1 and the next character is 0; so do "%s" and a percent sign at the very end,
        // where the test of the length keeps the access in bounds.
        if (end >= bytes.size() || bytes[end] != 'd')
            return {}; // any other percent sign is not ours to read
        ++numbers;
        // Padding lengthens a number but does not cut it: frame 12345 in "%04d" stays 12345, so
        // frames past the width still have names of their own.
        named += QByteArray::number(k).rightJustified(width, zeros ? '0' : ' ');
        // Set on the d itself; the loop's own increment then moves past it.
        at = end;
    }
    // Exactly one number is required. With none, all frames would share one name and overwrite
    // each other, and a second is more than the promised pattern allows.
    if (numbers != 1)
        return {};
    return fromargument(named);
}

commandline commandline::parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws the orbit of a three-variable map as 2,000,000 red points."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    const QCommandLineOption renderoption(rendername, QStringLiteral("Draw the orbit into <file>, without a window."),
                                          QStringLiteral("file"));
    const QCommandLineOption stepsoption(
        stepsname, QStringLiteral("With --render, --analyse or --export: the orbit of <n> steps from the origin, 1 to 10^12 (2000000)."),
        QStringLiteral("n"));
    const QCommandLineOption viewoption(
        viewname, QStringLiteral("With --render, --analyse or --export: the view angles in degrees (0,0,0)."), QStringLiteral("theta,phi,rho"));
    const QCommandLineOption exploreoption(
        explorename, QStringLiteral("Open the explorer: turn, zoom and pan the orbit with the mouse. Takes the "
                                    "picture options of --render as its start."));
    const QCommandLineOption scaleoption(
        scalename, QStringLiteral("With --render: the picture <k> times larger each way, above 0 and at most 8, or "
                                  "256 with --size (1)."),
        QStringLiteral("k"));
    const QCommandLineOption framesoption(
        framesname, QStringLiteral("With --render: an animation of <n> frames, 2 to 100000, written to <file> with a "
                                   "frame number in its name (frame-%04d.png), to - one after another, or to a "
                                   "video (.mp4, .webm, .mkv) where orbitplot is built with FFmpeg."),
        QStringLiteral("n"));
    const QCommandLineOption turnoption(
        turnname, QStringLiteral("With --frames: turn the view angle <axis> (theta, phi or rho) by <degrees> over the "
                                 "animation; may be given for each axis."),
        QStringLiteral("axis:degrees"));
    const QCommandLineOption growoption(
        growname, QStringLiteral("With --frames: frame k shows the orbit's first k/n of the steps."));
    const QCommandLineOption framerangeoption(
        framerangename, QStringLiteral("With --frames: make only frames <a> to <b> of them, to split an animation "
                                       "over machines."),
        QStringLiteral("a:b"));
    const QCommandLineOption threadsoption(
        threadsname, QStringLiteral("With --frames: threads to draw and write on, 1 to 1024 (the cores)."),
        QStringLiteral("n"));
    const QCommandLineOption fpsoption(
        fpsname, QStringLiteral("With --frames and a video: <f> frames a second, 1 to 240 (30)."), QStringLiteral("f"));
    const QCommandLineOption losslessoption(
        losslessname, QStringLiteral("With --frames and a .mkv video: FFV1, each frame's colours kept exactly, "
                                     "rather than H.264."));
    const QCommandLineOption panoption(
        panname, QStringLiteral("With --render: the orbit moved <x> pixels right and <y> down from its place (0,0)."),
        QStringLiteral("x,y"));
    const QCommandLineOption densityoption(
        densityname, QStringLiteral("With --render: shade each pixel by how often the orbit visits it."));
    const QCommandLineOption formatoption(
        formatname, QStringLiteral("With --render or --export: the format, whatever the file's suffix."), QStringLiteral("name"));
    const QCommandLineOption analyseoption(
        analysename, QStringLiteral("Print the orbit's Lyapunov exponents, dimensions and figures."));
    const QCommandLineOption exportoption(
        exportname, QStringLiteral("Write the orbit's points to <file> as data, a row a step."), QStringLiteral("file"));
    const QCommandLineOption skipoption(
        skipname, QStringLiteral("With --render, --analyse or --export: leave out the first <n> steps (0 for "
                       "--render, 10000 for the others)."),
        QStringLiteral("n"));
    const QCommandLineOption jsonoption(jsonname, QStringLiteral("With --analyse: print one JSON object."));
    const QCommandLineOption sizeoption(
        sizename, QStringLiteral("With --render: the picture's size, 16 to 65535 pixels each way, the window's frame at "
                                 "its centre (1520x1080 times --scale)."),
        QStringLiteral("WxH"));
    const QCommandLineOption fitoption(
        fitname, QStringLiteral("With --render: the scale and place at which the orbit fills the picture."));
    const QCommandLineOption plainoption(plainname, QStringLiteral("With --render: no axes and no end marker."));
    const QCommandLineOption coloursoption(
        coloursname, QStringLiteral("With --density: the colour map, one of %1 (ember).").arg(colourmapnames()),
        QStringLiteral("name"));
    const QCommandLineOption shadeoption(
        shadename, QStringLiteral("With --density: how visits become shades: log, linear, sqrt or eqhist (log)."),
        QStringLiteral("how"));
    const QCommandLineOption gammaoption(
        gammaname, QStringLiteral("With --density: each shade t becomes t^(1/g), g from 0.1 to 10 (1)."),
        QStringLiteral("g"));
    const QCommandLineOption backgroundoption(
        backgroundname, QStringLiteral("With --render: what is not drawn on, #rrggbb, a colour's name, or transparent "
                                       "(for PNG) (black)."),
        QStringLiteral("colour"));
    const QCommandLineOption colourbyoption(
        colourbyname, QStringLiteral("With --density: colour each visited pixel by the mean depth or the mean step of "
                                     "its visits, depth or time, instead of by their count."),
        QStringLiteral("what"));
    const QCommandLineOption depthoption(
        depthname, QStringLiteral("With --density: bits a channel of the PNG, 8 or 16, its shades then at their very "
                                  "places in the map (8)."),
        QStringLiteral("bits"));
    const QCommandLineOption stripsoption(
        stripsname, QStringLiteral("With --render: draw the PNG in <n> horizontal strips, written as they come; "
                                   "chosen by itself above 32 million pixels."),
        QStringLiteral("n"));
    // Read before the rest of the line (recipe.h); here for --help.
    const QCommandLineOption recipeoption(
        recipename,
        QStringLiteral("With --render or --explore: the picture's options kept in <png>, a picture orbitplot made; "
                       "those given beside them override them."),
        QStringLiteral("png"));
    // Declaring an option above is not enough: one left out of this list is unknown to the parser,
    // and a line that uses it would be refused.
    parser.addOptions({help, version, renderoption, exploreoption, stepsoption, viewoption, scaleoption, densityoption,
                       formatoption, sizeoption, fitoption, panoption, plainoption, framesoption, turnoption,
                       growoption, framerangeoption, threadsoption, fpsoption, losslessoption, coloursoption, shadeoption, gammaoption, colourbyoption,
                       depthoption, backgroundoption, stripsoption, recipeoption,
                       analyseoption, exportoption, skipoption, jsonoption});

    // Qt's parser would take "--", which ends the options, as an option's
    // value, and read on past it.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i)
        for (const QLatin1String name :
             {rendername, stepsname, viewname, scalename, formatname, exportname, skipname, sizename, coloursname,
              shadename, gammaname, backgroundname, colourbyname, depthname, stripsname, panname, framesname,
              turnname, framerangename, threadsname, fpsname})
            if (arguments[i] == QLatin1String("--") + name && arguments[i + 1] == QLatin1String("--"))
                return refused(QStringLiteral("--%1 needs a value").arg(name));
    // parse reports failure and leaves the rest to us, where Qt's process would print its own
    // message and end the program.
    if (!parser.parse(arguments))
        return refused(parsefailure(parser));
    // All that the program takes comes through options, so a word left over is a mistake, often a
    // value that was cut in two by a space.
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        return refused(QStringLiteral("unexpected argument '%1'").arg(stray.first()));
    // optionNames lists an option as often as it was given. The parser's value would quietly
    // return the last of several, so a repeated option is refused instead.
    for (const QString& name : parser.optionNames()) {
        // --turn is given once for each axis it turns.
        if (parser.optionNames().count(name) > 1 && name != turnname)
            return refused(QStringLiteral("%1 is given more than once").arg(dashed(name)));
    }
    // Help and version are answered before options are checked against each other and before
    // values are read, so a line with a faulty --gamma beside --help still shows the help. Unknown
    // and repeated options have been refused by then.
    if (parser.isSet(help))
        return answer(action::help, helptext(parser));
    if (parser.isSet(version))
        return answer(action::version, QStringLiteral("orbitplot %1\n").arg(QStringLiteral(ORBITPLOT_VERSION)));
    const bool exploring = parser.isSet(exploreoption);
    const bool rendering = parser.isSet(renderoption);
    const bool analysing = parser.isSet(analyseoption);
    const bool exporting = parser.isSet(exportoption);
    // From here on the actions are kept apart: --explore and --render each stand alone, while
    // --analyse and --export may be given together. The later code relies on this when it treats
    // "not rendering and not exploring" as a request for numbers.
    if (exploring && (rendering || analysing || exporting))
        return refused(QStringLiteral("--explore does not go with --%1")
                           .arg(rendering ? rendername : analysing ? analysename : exportname));
    if (rendering && (analysing || exporting))
        return refused(QStringLiteral("--render does not go with --%1").arg(analysing ? analysename : exportname));
    if (exploring) {
        // The explorer writes what it shows as --render would, by the name
        // the user picks in it.
        for (QLatin1String name : {formatname, stripsname, framesname, turnname, growname, framerangename, threadsname,
                                   fpsname, losslessname})
            if (parser.isSet(QString(name)))
                return refused(QStringLiteral("--%1 goes with --render").arg(name));
    } else if (!rendering) {
        const bool numbers = analysing || exporting;
        // These three also serve --analyse and --export, so they are refused only where none of
        // the actions was asked for.
        for (QLatin1String name : {stepsname, viewname, skipname})
            if (parser.isSet(QString(name)) && !numbers)
                return refused(QStringLiteral("--%1 goes with --render").arg(name));
        // These belong to pictures. --format is the one exception, as --export uses it too, for
        // its data format.
        for (QLatin1String name :
             {scalename, densityname, formatname, sizename, fitname, plainname, coloursname, shadename, gammaname,
              backgroundname, colourbyname, depthname, stripsname, panname, framesname, turnname, growname,
              framerangename, threadsname, fpsname, losslessname, recipename})
            if (parser.isSet(QString(name)) && !(name == formatname && exporting))
                return refused(QStringLiteral("--%1 goes with --render").arg(name));
    }
    if (parser.isSet(jsonoption) && !analysing)
        return refused(QStringLiteral("--json goes with --analyse"));
    // No option at all is set at this point: any that needs an action was refused above. A default
    // commandline is returned, which stands for the plain start of the program.
    if (!exploring && !rendering && !analysing && !exporting)
        return {};

    commandline line;
    // --export without --analyse is also given the action analyse; numbersasked records which of
    // the two was asked for.
    line.what = exploring ? action::explore : rendering ? action::render : action::analyse;
    // A reference, so what is read into request below lands in line.picture.
    render::renderrequest& request = line.picture;
    if (rendering) {
        line.path = parser.value(renderoption);
        if (line.path.isEmpty())
            return refused(QStringLiteral("--render needs a file name, or - for standard output"));
        if (optionlike(line.path))
            return refused(optionasfile(rendername, line.path));
    }
    if (parser.isSet(stepsoption)) {
        const QString text = parser.value(stepsoption);
        if (!wholenumber(text, request.steps) || request.steps < 1 || request.steps > render::renderrequest::moststeps)
            return refused(
                QStringLiteral("--steps takes a whole number from 1 to 1000000000000, not '%1'").arg(text));
    }
    if (parser.isSet(viewoption)) {
        const QString text = parser.value(viewoption);
        const QStringList angles = text.split(QLatin1Char(','));
        // Three parts are needed, each a number by itself: "10,20,30" is taken, while "10,20" and
        // "10, 20, 30" are refused, the second for its spaces. The count is tested first, since
        // the angles are taken by index.
        if (angles.size() != 3 || !finite(angles[0], request.theta) || !finite(angles[1], request.phi) ||
            !finite(angles[2], request.rho))
            return refused(
                QStringLiteral("--view takes three finite angles in degrees, theta,phi,rho, not '%1'").arg(text));
    }
    // Steps and view are the part that numbers share with pictures. The lines below deal with the
    // picture alone.
    if (!rendering && !exploring)
        return numbersasked(parser, line, analysing, exporting);
    line.scalegiven = parser.isSet(scaleoption);
    if (parser.isSet(scaleoption)) {
        // With a size of its own, the scale no longer sizes the picture,
        // and may go further.
        const QString text = parser.value(scaleoption);
        // The limit depends on --size, which is read only further down, so the parser is asked
        // whether it was given. --scale 20 is refused by itself but accepted with --size 800x600.
        const double most = parser.isSet(sizeoption) ? render::renderrequest::largestsizedscale
                                                     : render::renderrequest::largestscale;
        if (!finite(text, request.scale) || !(request.scale > 0) || request.scale > most)
            return refused(QStringLiteral("--scale takes a number above 0 and at most 8, or 256 with --size, not '%1'")
                               .arg(text));
    }
    if (parser.isSet(panoption)) {
        const QString text = parser.value(panoption);
        const QStringList moves = text.split(QLatin1Char(','));
        std::int64_t x = 0, y = 0;
        // wholenumber takes digits alone, so the sign is removed first and put back afterwards.
        // "-12" gives -12, while "--5" and "+5" fail because a sign is left over. Negating cannot
        // overflow, as the number read is not negative.
        const auto signedwhole = [](const QString& part, std::int64_t& value) {
            const bool negative = part.startsWith(QLatin1Char('-'));
            if (!wholenumber(negative ? part.mid(1) : part, value))
                return false;
            value = negative ? -value : value;
            return std::abs(value) <= render::renderrequest::farthestpan;
        };
        if (moves.size() != 2 || !signedwhole(moves[0], x) || !signedwhole(moves[1], y))
            return refused(QStringLiteral("--pan takes two whole numbers of pixels, x,y, each from -%1 to %1, not '%2'")
                               .arg(render::renderrequest::farthestpan)
                               .arg(text));
        request.pan = QPoint(int(x), int(y));
    }
    if (parser.isSet(sizeoption)) {
        const QString text = parser.value(sizeoption);
        const QStringList sides = text.split(QLatin1Char('x'));
        std::int64_t width = 0, height = 0;
        constexpr int least = render::renderrequest::smallestside, most = render::renderrequest::largestside;
        // "800x600" splits into two numbers. A capital X does not split, and a third side makes
        // three parts; both are refused. The limits are tested on 64 bits, before the sides become
        // int.
        if (sides.size() != 2 || !wholenumber(sides[0], width) || !wholenumber(sides[1], height) || width < least ||
            height < least || width > most || height > most)
            return refused(QStringLiteral("--size takes WIDTHxHEIGHT, each a whole number of pixels from %1 to %2, "
                                          "not '%3'")
                               .arg(least)
                               .arg(most)
                               .arg(text));
        request.size = QSize(int(width), int(height));
    } else if (const QSize frame = render::framesize(request.scale);
               frame.width() < render::renderrequest::smallestside ||
               frame.height() < render::renderrequest::smallestside) {
        // Reached without --size, where the scale alone decides the size. The advised scale comes
        // from the shorter side of 1080 pixels and is rounded up to four places: for 16 pixels, 16
        // / 1080 = 0.01481... becomes 0.0149. Rounded down, it could again be too small.
        return refused(QStringLiteral("--scale %1 makes a picture of %2 x %3 pixels; it takes at least %4, for %5 "
                                      "pixels each way")
                           .arg(parser.value(scaleoption))
                           .arg(frame.width())
                           .arg(frame.height())
                           .arg(std::ceil(1e4 * render::renderrequest::smallestside / 1080.0) / 1e4)
                           .arg(render::renderrequest::smallestside));
    }
    request.fit = parser.isSet(fitoption);
    // Tested by whether --scale was given, not by its value, so even --scale 1 beside --fit is
    // refused.
    if (request.fit && parser.isSet(scaleoption))
        return refused(QStringLiteral("--fit chooses the scale itself; give --fit or --scale, not both"));
    request.plain = parser.isSet(plainoption);
    if (parser.isSet(stripsoption)) {
        const QString text = parser.value(stripsoption);
        // The picture's height is the limit, as a strip needs at least one row. Scale and size
        // must therefore have been read before this point.
        const int rows = render::picturesize(request).height();
        std::int64_t strips = 0;
        if (!wholenumber(text, strips) || strips < 1 || strips > rows)
            return refused(QStringLiteral("--strips takes a whole number from 1 to %1, the picture's rows, not '%2'")
                               .arg(rows)
                               .arg(text));
        // At least 1 when given, so later tests can take 0 to mean that no strips were asked for.
        line.strips = int(strips);
    }
    if (parser.isSet(backgroundoption)) {
        const QString text = parser.value(backgroundoption);
        const QColor colour(text);
        // Stored before it is checked, which does no harm because a refusal drops the line. The
        // alpha test below turns away a colour like "#80ff0000", which Qt reads as half
        // transparent; the exact word transparent is the one way to an alpha below 255.
        request.background = text == QLatin1String("transparent") ? QColor(Qt::transparent) : colour;
        if (text != text.trimmed() || !colour.isValid() ||
            (colour.alpha() < 255 && text != QLatin1String("transparent")))
            return refused(QStringLiteral("--background takes #rrggbb, the name of a colour, or transparent, not '%1'")
                               .arg(text));
    }
    if (parser.isSet(skipoption)) {
        const QString text = parser.value(skipoption);
        // Here the skip may equal the steps, unlike with --analyse and --export, which need a step
        // to be left: --steps 100 --skip 100 passes for a picture and is refused for numbers. The
        // steps must have been read before.
        if (!wholenumber(text, request.skip) || request.skip > request.steps)
            return refused(QStringLiteral("--skip takes a whole number from 0 to %1, the steps, not '%2'")
                               .arg(request.steps)
                               .arg(text));
    }
    request.density = parser.isSet(densityoption);
    // These options shape the shading by visits, which happens only with --density. Given without
    // it they would change nothing, so they are refused.
    for (const QLatin1String name : {coloursname, shadename, gammaname, colourbyname, depthname})
        if (parser.isSet(QString(name)) && !request.density)
            return refused(QStringLiteral("--%1 goes with --density").arg(name));
    if (parser.isSet(coloursoption)) {
        const QString text = parser.value(coloursoption);
        request.style.colours = render::colourmapnamed(text.toStdString());
        // An unknown name leaves colours unset. The comparison with the trimmed text also refuses
        // a name with spaces around it, whatever the lookup makes of it.
        if (!request.style.colours || text != text.trimmed())
            return refused(QStringLiteral("--colours takes one of %1, not '%2'").arg(colourmapnames(), text));
    }
    if (parser.isSet(shadeoption)) {
        const QString text = parser.value(shadeoption);
        const QStringList names{QStringLiteral("log"), QStringLiteral("linear"), QStringLiteral("sqrt"),
                                QStringLiteral("eqhist")};
        // The position in the list is cast to render::shading below, so the names must stay in the
        // order of its values; sqrt, for one, becomes value 2. A new name belongs in the list, the
        // refusal and the help alike.
        const qsizetype which = names.indexOf(text);
        if (which < 0)
            return refused(QStringLiteral("--shade takes one of log, linear, sqrt, eqhist, not '%1'").arg(text));
        request.style.shade = render::shading(which);
    }
    if (parser.isSet(colourbyoption)) {
        const QString text = parser.value(colourbyoption);
        if (text != QLatin1String("depth") && text != QLatin1String("time"))
            return refused(QStringLiteral("--colour-by takes depth or time, not '%1'").arg(text));
        // Tested by presence, so even --shade log, which is the default, is refused beside
        // --colour-by: a mean has no counts for it to act on.
        if (parser.isSet(shadeoption))
            return refused(QStringLiteral("--shade acts on counts of visits; --colour-by %1 colours by their mean")
                               .arg(text));
        request.style.by = text == QLatin1String("depth") ? render::colouring::depth : render::colouring::time;
    }
    if (parser.isSet(depthoption)) {
        const QString text = parser.value(depthoption);
        // Compared as text, so "08" is refused and the conversion below cannot fail. Whether the
        // output can hold 16 bits is left to settleformat, which knows the format.
        if (text != QLatin1String("8") && text != QLatin1String("16"))
            return refused(QStringLiteral("--depth takes 8 or 16, not '%1'").arg(text));
        request.depth = text.toInt();
    }
    if (parser.isSet(gammaoption)) {
        const QString text = parser.value(gammaoption);
        // Both ends are allowed: "0.1" is read as the same double as the literal it is compared
        // with.
        if (!finite(text, request.style.gamma) || !(request.style.gamma >= 0.1) || !(request.style.gamma <= 10))
            return refused(QStringLiteral("--gamma takes a number from 0.1 to 10, not '%1'").arg(text));
    }
    // Kept as typed and unchecked, for which formats exist is settled in settleformat. The flag
    // beside it tells an empty name given by the user from no --format at all.
    line.formatasked = parser.value(formatoption);
    line.formatgiven = parser.isSet(formatoption);
    for (const QLatin1String name : {turnname, growname, framerangename, threadsname, fpsname, losslessname})
        if (parser.isSet(QString(name)) && !parser.isSet(framesoption))
            return refused(QStringLiteral("--%1 goes with --frames").arg(name));
    // Last, since the animation starts from the finished picture and its checks use the picture's
    // size and angles.
    if (parser.isSet(framesoption))
        return animationasked(parser, line);
    return line;
}

// Formats that Qt writes through the plugins of Debian's
// qt6-image-formats-plugins, which a machine may lack.
QString missingplugin(const QString& format)
{
    // Expects the name in small letters, as both callers pass it. They ask only once the format
    // has turned out not to be writable here, so a match means that the plugin is absent.
    static const QStringList plugged{QStringLiteral("tif"),  QStringLiteral("tiff"), QStringLiteral("webp"),
                                     QStringLiteral("icns"), QStringLiteral("tga"),  QStringLiteral("wbmp"),
                                     QStringLiteral("jp2"),  QStringLiteral("mng")};
    if (!plugged.contains(format))
        return {};
    return QStringLiteral("this machine's Qt cannot write %1 pictures; Debian's qt6-image-formats-plugins adds them")
        .arg(format.toUpper());
}

// Fills line.format and returns an empty string, or returns the reason why the picture cannot be
// written as asked. It runs before any drawing, so a long orbit is not computed for a file that
// could not hold it. For a video line.format stays as it was.
QString settleformat(commandline& line)
{
    if (line.video) {
        // Frames of 8 bits a channel, opaque, in the video's own codec.
        if (line.formatgiven)
            return QStringLiteral("--format does not go with a video, whose name says its container");
        if (line.picture.depth == 16)
            return QStringLiteral("--depth 16 needs PNG frames, not a video");
        if (line.picture.background.alpha() < 255)
            return QStringLiteral("--background transparent needs PNG frames, not a video");
        // The last word for a video: whatever reason this gives against writing one becomes the
        // refusal, and an empty text lets the line go ahead.
        return video::unavailable();
    }
    const QString formatoption = line.formatasked;
    const QStringList offered = imagefile::writableformats();
    const QString list = offered.join(QStringLiteral(", "));
    if (line.formatgiven) {
        if (!offered.contains(formatoption.toLower())) {
            // A format that a plugin would add gets advice that helps, and the general list of
            // formats is for the rest. The same order is kept below for a format told by the
            // suffix.
            if (const QString missing = missingplugin(formatoption.toLower()); !missing.isEmpty())
                return missing;
            return QStringLiteral("--format takes one of %1, not '%2'").arg(list, formatoption);
        }
        // Small letters from here on, since the comparisons below are exact: "PNG" has to become
        // "png" to pass them.
        line.format = formatoption.toLower().toLatin1();
    } else {
        // Without --format the name decides. An empty answer means that its suffix names no format
        // that can be written, which is refused rather than written as something else.
        line.format = imagefile::formatforpath(line.path);
        if (line.format.isEmpty()) {
            if (const QString missing = missingplugin(QFileInfo(line.path).suffix().toLower()); !missing.isEmpty())
                return missing;
            return QStringLiteral("cannot tell an image format by the name '%1'; name the file with one of the "
                                  "suffixes %2, or give --format")
                .arg(line.path, list);
        }
    }
    // This and the next two checks tie an option to PNG. They wait until here because parse does
    // not yet know the format, be it from --format or from the suffix.
    if (line.strips && line.format != "png")
        return QStringLiteral("--strips writes PNG only, not %1").arg(QString::fromLatin1(line.format));
    if (line.picture.depth == 16 && line.format != "png")
        return QStringLiteral("--depth 16 needs a format of 16 bits a channel: png, not %1")
            .arg(QString::fromLatin1(line.format));
    if (line.picture.background.alpha() < 255 && line.format != "png")
        return QStringLiteral("--background transparent needs a format that keeps transparency: png, not %1")
            .arg(QString::fromLatin1(line.format));
    // An icon holds at most 256 x 256 pixels; Qt's writer would shrink the
    // picture to fit, and say nothing.
    const QSize size = render::picturesize(line.picture);
    // One side over the limit is enough: --size 256x256 passes, 257x100 does not, and the standard
    // picture of 1520 x 1080 is refused too.
    if ((line.format == "ico" || line.format == "cur") && (size.width() > 256 || size.height() > 256))
        return QStringLiteral("%1 holds pictures of at most 256 x 256 pixels, and this one is %2 x %3")
            .arg(QString::fromLatin1(line.format.toUpper()))
            .arg(size.width())
            .arg(size.height());
    // libjpeg's own bound; Qt's writer would fail only after the walk, with
    // a warning of its own.
    constexpr int mostjpeg = 65500;
    // This limit lies just below the largest side that --size takes, 65535 by its help, so a
    // picture of 65535 x 100 passes parse and is refused here as a JPEG, though other formats may
    // still take it.
    if ((line.format == "jpg" || line.format == "jpeg") && (size.width() > mostjpeg || size.height() > mostjpeg))
        return QStringLiteral("JPEG holds pictures of at most %1 pixels each way, and this one is %2 x %3")
            .arg(mostjpeg)
            .arg(size.width())
            .arg(size.height());
    // Empty means that nothing stands in the way, and line.format now holds the format to write.
    return {};
}

} // namespace app
