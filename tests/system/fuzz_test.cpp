// Random command lines from a fixed seed, each run as a user runs it: in a
// folder of its own, under a memory limit and a timeout that ends its whole
// process group, and held to the rules that every run keeps, whatever it is
// asked. ORBITPLOT_FUZZ_RUNS and ORBITPLOT_FUZZ_SEED make a longer round.
#include "programrun.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Strings = std::vector<std::string>;

// Stands for the run's own folder, as an absolute path.
const std::string here = "@/";

// An unset or empty variable gives `otherwise`. A text that does not begin with a number gives 0,
// so a mistyped count of runs means no runs at all.
std::uint64_t fromEnvironment(const char* name, std::uint64_t otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

// Deterministic whatever the standard library: the engine's numbers are
// fixed by the standard, its distributions are not.
class Dice {
public:
    // A run's whole command line follows from this seed. Every draw moves the engine on, so
    // adding, removing or reordering one draw in commandFor changes what all later draws of the
    // same run give, and an old seed no longer stands for the same commands.
    explicit Dice(std::uint64_t seed) : m_engine(seed) {}
    // The remainder of the engine's raw number, from 0 to n - 1. `n` must not be 0, so pick()
    // needs a list with something in it.
    std::size_t below(std::size_t n) { return std::size_t(m_engine() % n); }
    // below(100) gives 0 to 99, so chance(12) holds for the twelve values 0 to 11, chance(0) for
    // none and chance(100) for all.
    bool chance(int percent) { return below(100) < std::size_t(percent); }
    std::string pick(const Strings& from) { return from[below(from.size())]; }

private:
    std::mt19937_64 m_engine;
};

// What an option takes: a value from `good` mostly, or from `edge`, or
// from the values every option is tried with. A flag takes none.
struct Option {
    std::string name;
    // Well formed by itself, which is no promise that the run succeeds: the range 2:3 may meet
    // --frames 2. brokenRule therefore never expects success from a value, but judges the status
    // that came.
    Strings good;
    Strings edge;
    // An empty `good` is what marks a flag, so an option that takes a value needs at least one
    // entry there, or it would be written without one.
    bool flag() const { return good.empty(); }
};

// Values of the wrong kind for nearly any option: empty, out of range, not finite, very long, not
// UTF-8, or with a line break. The last two kinds are why shellQuoted has a second form.
const Strings& anyValue()
{
    static const Strings values{"", "0", "-1", "nan", "inf", "-inf", "1e308", "99999999999999999999",
                                std::string(300, '9'), "\xff\xfe", " 1", "-", "--", "x\ny", std::string(4000, 'a')};
    return values;
}

// A name of exactly `bytes` bytes, suffix included: longName(255, ".png") is 251 letters and the
// suffix. Linux file systems commonly stop at 255 bytes, so 255 and 256 lie on either side of the
// limit. `bytes` must not be less than the suffix's length, or the subtraction wraps round.
std::string longName(std::size_t bytes, const std::string& suffix)
{
    return std::string(bytes - suffix.size(), 'n') + suffix;
}

// The options a picture takes, with --render, each frame of --frames, or
// (but the format) the explorer.
std::vector<Option> pictureOptions(bool animated)
{
    // Large pictures are tried once, not for each frame.
    Strings scales{"0.5", "1", "2", "0.02", "1.5"};
    // Chosen for about one value in ten, by valueOf in commandFor. They lie at and just past
    // limits, or use a notation that a lenient number parser would take.
    Strings scaleEdges{"0", "-1", "1e-308", "0.0148", "0.0147", "8.0001", "256", "256.1", "0x10", "1e2"};
    if (!animated)
        scaleEdges.push_back("8");
    return {
        {"steps", {"1", "2", "100", "1000", "20000", "200000"}, {"1e3", "1000000000001", " 100", "0x10", "+5", "\xef\xbc\x91"}},
        {"view", {"0,0,0", "30,40,50", "-90,0,180", "0,0,90", "360,720,-1080"},
         {"1e308,0,0", "nan,0,0", "inf,0,0", "1,2", "1,2,3,4", " 1,2,3", "1e-320,0,0", "a,b,c", "1e308,1e308,1e308",
          "1,,2"}},
        {"scale", scales, scaleEdges},
        {"size", {"64x48", "200x100", "16x16", "17x33", "256x256", "320x240", "96x64"},
         {"15x16", "16x15", "65536x16", "0x0", "x", "64x", "64x48x2", "-64x48", "64X48", "1e2x16", "65535x16",
          "16x65535", " 64x48", "257x16"}},
        {"fit", {}, {}},
        {"pan", {"0,0", "10,-10", "-300,200"},
         {"1000000,1000000", "-1000000,0", "1000001,0", "1,2,3", "a,b", "+1,0", "--1,0", "0x1,0", "1.5,0"}},
        {"plain", {}, {}},
        {"skip", {"0", "10", "1000", "10000"}, {"2000001", "1e3"}},
        {"density", {}, {}},
        {"colours", {"ember", "fire", "ice", "grey", "viridis", "magma", "inferno", "twilight"},
         {"EMBER", "ember ", "nosuch"}},
        {"shade", {"log", "linear", "sqrt", "eqhist"}, {"LOG", "log "}},
        {"gamma", {"0.1", "1", "2.2", "10", "0.5"}, {"0.0999", "10.0001", "1,5"}},
        {"colour-by", {"depth", "time"}, {"space", "Depth"}},
        {"depth", {"8", "16"}, {"08", "32", "16.0"}},
        {"background", {"#102030", "red", "transparent", "white", "#000"},
         {"#ff000080", "notacolour", " red", "#1234567", "Transparent", "#12345g"}},
        {"strips", {"1", "2", "7", "48"}, {"100000", "2x", "1080", "1081"}},
        {"format", {"png", "bmp", "ppm", "jpg", "jpeg", "ico", "cur", "pgm", "pbm", "xbm", "xpm"},
         {"PNG", "gif", "tif", "webp", "csv", "mp4"}},
    };
}

// Added to the picture's options when --frames is given. The numbers of frames drawn are mostly 2,
// 3 and 5, and the ranges are kept as small, so that a run stays short.
std::vector<Option> frameOptions()
{
    return {
        {"turn", {"theta:360", "phi:90", "rho:-45", "theta:0", "phi:720"},
         {"theta", "theta:", "x:10", "theta:1:2", "theta:nan", "theta:inf", "rho:1e308", "theta:1e300", ":",
          "THETA:10"}},
        {"grow", {}, {}},
        {"frame-range", {"1:2", "2:3", "1:1", "2:2"}, {"0:1", "3:2", "1:99", "a:b", "1:2:3", ":", "1:"}},
        {"threads", {"1", "2", "4"}, {"1025", "1024", "2.0"}},
        {"fps", {"1", "24", "30", "60", "240"}, {"241", "1e2", "30.5", "-30"}},
        {"lossless", {}, {}},
        {"quality", {"0", "18", "40", "51"}, {"52", "-1", "1e1", "20.5"}},
    };
}

// For --analyse and --export. The names steps, skip, view and format are also in pictureOptions
// but with other values, so commandFor takes one list or the other and never joins the two.
std::vector<Option> numberOptions()
{
    return {
        {"steps", {"10001", "12000", "20000", "50000"}, {"10000", "1000000000001", "1e4", " 20000"}},
        {"skip", {"0", "10", "1000", "19999"}, {"20000", "1e3"}},
        {"view", {"0,0,0", "30,40,50", "0,0,90"}, {"1e308,0,0", "nan,0,0", "1,2", "a,b,c"}},
        {"json", {}, {}},
        {"format", {"csv", "npy", "bin"}, {"CSV", "png", "x"}},
    };
}

// Where a picture, frames, a video or data may be written, and where not.
const Strings& picturePaths()
{
    // These names rely on setUpFolder: kept.png is there already, sub is a folder, pipe.png is a
    // FIFO and missing does not exist. Names that begin with `here` become absolute just before
    // the run.
    static const Strings paths{
        "out.png", "out.bmp", "out.ppm", "out.jpg", "out.jpeg", "out.ico", "out.cur", "out.pgm", "out.xbm",
        "out.xpm", "noext", "sub/out.png", "./out.png", here + "out.png", "-", "/dev/stdout", "kept.png",
        "caf\xe9.png", longName(255, ".png"), longName(256, ".png"), "missing/out.png", "sub", "/dev/full",
        "/dev/null", "out.PNG", "out.tif", "out.gif", ".png", "out.png/", "pipe.png", "-platform", "-style", "-reverse", "out.txt"};
    return paths;
}

const Strings& framePaths()
{
    // Patterns with one number, with none, with two, with a doubled percent sign or another
    // conversion. In the long one the number takes the place of two bytes, so up to four digits
    // still fit in 255.
    static const Strings paths{
        "f-%d.png", "f%04d.png", "f-%d.bmp", "f-%3d.ppm", "sub/f-%d.png", "missing/f-%d.png", "f.png",
        "f-%d-%d.png", "f-%%-%d.png", "f-%x.png", "\xfe-%d.png", "f-%d", "f-%d.tif", longName(253, "%d.png"),
        "f-%d.jpg", "f-%d.ico", "-", "/dev/stdout", here + "f-%02d.png"};
    return paths;
}

const Strings& videoPaths()
{
    static const Strings paths{"v.mp4", "v.webm", "v.mkv", "v.MKV", "sub/v.mp4", "missing/v.mp4",
                               longName(255, ".mp4"), longName(256, ".webm"), "\xfe.mkv", "v.avi", here + "v.webm",
                               "pipe.mp4"};
    return paths;
}

const Strings& dataPaths()
{
    // kept.csv and pipe.csv come from setUpFolder. /dev/full takes no data and /dev/null keeps
    // none, so expectIn treats both apart from ordinary files.
    static const Strings paths{"o.csv", "o.npy", "o.bin", "o", "o.CSV", "o.txt", "-", "/dev/stdout", "/dev/null",
                               "/dev/full", "sub/o.csv", "missing/o.csv", "kept.csv", "pipe.csv",
                               longName(255, ".csv"), longName(256, ".npy"), "\xff.csv", "sub", here + "o.bin"};
    return paths;
}

// Pictures and files for --recipe, made once for every run.
struct RecipeFile {
    // Its name below the recipes' folder, which lies outside the folders of the runs, so reading
    // it cannot show up as a change.
    std::string name;
    std::string recipe; // the text chunk a PNG holds; empty for none
};

const std::vector<RecipeFile>& recipeFiles()
{
    // Some recipes ask for a file of their own, as sub/evil.csv or sub/chosen.png. Asked reads the
    // command line and not the recipe, so a run that let a picture choose where to write leaves a
    // file nobody expected, and brokenRule reports it.
    static const std::vector<RecipeFile> files{
        {"made.png", {}}, // by orbitplot itself
        {"export.png", "v1 --steps=20000 --export=sub/evil.csv --skip=0 --format=csv"},
        {"render.png", "v1 --steps 2000 --render=sub/chosen.png"},
        {"format.png", "v1 --steps 2000 --format bmp"},
        {"help.png", "v1 --help"},
        {"newer.png", "v2 --steps 2000"},
        {"padded.png", "v0001 --steps 2000"},
        {"novalue.png", "v1 --steps"},
        {"refused.png", "v1 --steps 2000 --size 99999x99999"},
        {"junk.png", "not a recipe"},
        {"none.png", {}},
    };
    return files;
}

// One command line, and what it asks for.
struct Command {
    Strings args; // after the program's name
};

// Takes the values as the program's parser does: the next argument, or
// after '=' in the same one.
struct Asked {
    // A repeated option overwrites its earlier value, so the last one counts. A flag written as
    // --json=1 lands here and not in `flags`, which is why has() looks in both.
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    bool help = false;

    explicit Asked(const Strings& args)
    {
        // The options that take the next argument. One missing here is noted as a flag and its
        // value is passed over as a loose word, so an option whose value brokenRule reads must be
        // in this list.
        static const std::set<std::string> valued{
            "render", "steps", "view", "scale", "format", "export", "skip", "size", "colours", "shade", "gamma",
            "background", "colour-by", "depth", "strips", "pan", "frames", "turn", "frame-range", "threads", "fps",
            "recipe"};
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // A value already taken by an option does not come by here: in --steps --help the
            // second word is the value of steps, and no help is asked.
            if (a == "-h" || a == "--help" || a == "-v" || a == "--version")
                help = true;
            if (a.rfind("--", 0) != 0 || a == "--")
                continue;
            // In --steps=20 the sign is at 7, so the name is the five characters from 2 and the
            // value is what follows, 20. A value may be empty or hold further equals signs.
            const std::size_t equals = a.find('=');
            const std::string name = a.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (equals != std::string::npos)
                values[name] = a.substr(equals + 1);
            else if (valued.count(name) && i + 1 < args.size())
                values[name] = args[++i];
            else
                flags.insert(name);
        }
    }
    bool has(const std::string& name) const { return values.count(name) || flags.count(name); }
    // Empty both for an option that was not given and for one given an empty value; has() tells
    // them apart.
    std::string value(const std::string& name) const
    {
        const auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    }
};

// The command line of run `index`: a mode first, so that no later value
// can take it, then options of that mode in any order, now and then one
// repeated, a recipe, one of another mode or a stray word.
Command commandFor(std::uint64_t seed, std::uint64_t index, const std::string& recipes)
{
    // Each run has an engine of its own, so its command depends neither on the other runs nor on
    // which thread takes it. Run 7 of seed 21 starts from 21 * 1000003 + 7 = 21000070. The factor
    // keeps neighbouring seeds from sharing runs until a round is longer than 1000003.
    Dice dice(seed * 1000003 + index);
    enum { picture, frames, stream, video, analyse, exportdata, both, explore } mode;
    const std::size_t roll = dice.below(100);
    // Out of a hundred runs, about 38 make a picture, 15 frames, 3 a stream, 9 a video, 12
    // analyse, 15 export, 4 do both and 4 ask for the explorer. A roll of 54, for one, is past 53
    // and below 56, so a stream.
    mode = roll < 38 ? picture : roll < 53 ? frames : roll < 56 ? stream : roll < 65 ? video : roll < 77 ? analyse
         : roll < 92 ? exportdata : roll < 96 ? both : explore;
    // An option with its value, about one time in eight joined by an equals sign and otherwise as
    // two arguments. That order matters for values that begin with a dash, which only the parser's
    // rule keeps from being options.
    const auto valued = [&](const std::string& option, const std::string& value) {
        return dice.chance(12) ? Strings{"--" + option + "=" + value} : Strings{"--" + option, value};
    };
    // 85 in a hundred from `good`, 10 from `edge` and 5 from anyValue(), which also takes the
    // share of an empty `edge`. It is not for flags, as pick() would divide by the size of an
    // empty list.
    const auto valueOf = [&](const Option& o) {
        const std::size_t valueRoll = dice.below(100);
        return valueRoll < 85 ? dice.pick(o.good)
             : valueRoll < 95 && !o.edge.empty() ? dice.pick(o.edge) : dice.pick(anyValue());
    };
    // The mode's own arguments. They stay out of `groups`, so the shuffle below leaves them in
    // front.
    Strings head;
    std::vector<Option> options;
    const bool animated = mode == frames || mode == stream || mode == video;
    switch (mode) {
    case picture:
        head = valued("render", dice.pick(picturePaths()));
        options = pictureOptions(false);
        break;
    case explore:
        // No window can open here: each is refused or fails, in a line.
        head = {"--explore"};
        options = pictureOptions(false);
        break;
    case frames:
    case stream:
    case video: {
        head = valued("render", mode == frames ? dice.pick(framePaths()) : mode == stream ? "-" : dice.pick(videoPaths()));
        // Mostly a small count that works, otherwise one at or past a limit or not a plain whole
        // number.
        const Strings count = valued("frames", dice.chance(85) ? dice.pick({"2", "3", "5"})
                                                               : dice.pick({"0", "1", "-1", "100001", "2.0", "1e1", ""}));
        head.insert(head.end(), count.begin(), count.end());
        options = pictureOptions(true);
        for (Option& o : frameOptions())
            options.push_back(std::move(o));
        break;
    }
    case analyse:
    case exportdata:
    case both:
        if (mode != exportdata)
            head.push_back("--analyse");
        if (mode != analyse) {
            const Strings data = valued("export", dice.pick(dataPaths()));
            head.insert(head.end(), data.begin(), data.end());
        }
        options = numberOptions();
        break;
    }
    // Gives a copy. The name must be among this mode's options, since the result of the search is
    // used unchecked: steps is in both lists, size is asked for animated modes alone, and density
    // follows a style, which only the picture's list has.
    const auto optionNamed = [&](const std::string& name) {
        return *std::find_if(options.begin(), options.end(), [&](const Option& o) { return o.name == name; });
    };
    // Kept small: every frame is a picture, and every step a row of data.
    std::vector<Option> chosen;
    // Without --steps the program's own default would apply, and that is out of this test's hands.
    // One time in ten it is left to chance all the same.
    if (mode != picture && mode != analyse && dice.chance(90))
        chosen.push_back(optionNamed("steps"));
    if (animated && dice.chance(90))
        chosen.push_back(optionNamed("size"));
    // Up to five more draws. A draw that hits an option already chosen adds nothing, so there may
    // be fewer.
    for (std::size_t more = dice.below(6); more > 0; --more) {
        const Option& o = options[dice.below(options.size())];
        if (std::none_of(chosen.begin(), chosen.end(), [&](const Option& c) { return c.name == o.name; }))
            chosen.push_back(o);
    }
    // Mostly what goes together: the styles with --density, --json with
    // --analyse, --format with --export.
    const auto isChosen = [&](const std::string& name) {
        return std::any_of(chosen.begin(), chosen.end(), [&](const Option& c) { return c.name == name; });
    };
    // Removes an option that does not suit the mode, nine times in ten; the tenth stays, so that
    // the wrong mix is tried too. When `keep` holds, no number is drawn.
    const auto dropUnless = [&](const std::string& name, bool keep) {
        if (!keep && !dice.chance(10))
            chosen.erase(std::remove_if(chosen.begin(), chosen.end(), [&](const Option& c) { return c.name == name; }),
                         chosen.end());
    };
    // Left here are analyse, exportdata and both. Exporting alone mostly loses --json, analysing
    // alone mostly loses --format, and doing both keeps the two.
    if (!animated && mode != picture && mode != explore) {
        dropUnless("json", mode != exportdata);
        dropUnless("format", mode != analyse);
    }
    // With several styles chosen, each gives --density another chance until one adds it, so two
    // styles lack it in about 2 cases of 100 and one style in 15.
    for (const char* style : {"colours", "shade", "gamma", "colour-by", "depth"})
        if (isChosen(style) && !isChosen("density") && dice.chance(85))
            chosen.push_back(optionNamed("density"));
    // The option is repeated, not its value: valueOf draws again for the second, so the two may
    // disagree. push_back of a vector's own element is allowed even when the vector has to grow.
    if (dice.chance(5) && !chosen.empty())
        chosen.push_back(chosen[dice.below(chosen.size())]);
    // An option and its value form one group, so that the shuffle cannot part them.
    std::vector<Strings> groups;
    for (const Option& o : chosen) {
        groups.push_back(o.flag() ? Strings{"--" + o.name + (dice.chance(3) ? "=1" : "")} : valued(o.name, valueOf(o)));
        // --turn is the one option given a second time on purpose, with a value of its own, more
        // often than the general repeat above would.
        if (o.name == "turn" && dice.chance(30))
            groups.push_back(valued("turn", valueOf(o)));
    }
    if (dice.chance(10)) {
        const std::vector<RecipeFile>& files = recipeFiles();
        // There are 11 files and four more cases: 0 to 10 pick a file, 11 a text file, 12 a
        // folder, 13 a name that does not exist, and 14 an empty name.
        const std::size_t which = dice.below(files.size() + 4);
        const std::string file = which < files.size() ? recipes + files[which].name
                                 : which == files.size()     ? recipes + "notes.txt"
                                 : which == files.size() + 1 ? recipes + "folder"
                                 : which == files.size() + 2 ? recipes + "missing.png"
                                                             : std::string();
        groups.push_back(dice.chance(20) ? Strings{"--recipe=" + file} : Strings{"--recipe", file});
    }
    // A Fisher-Yates shuffle written out with the dice, because the standard does not fix how
    // std::shuffle uses its engine, and a seed would then mean other commands elsewhere. Going
    // down from the end, each place is swapped with itself or an earlier one.
    for (std::size_t i = groups.size(); i > 1; --i)
        std::swap(groups[i - 1], groups[dice.below(i)]);
    // Added after the shuffle, so it comes last. That is what leaves a lone --size or --render
    // without a value; anywhere else it would take the next argument as one.
    if (dice.chance(12)) {
        static const std::vector<Strings> strays{
            {"stray"}, {"x.png"}, {"-"}, {"--"}, {"--nosuch"}, {"-x"}, {"--explore"}, {"--help"}, {"--version"},
            {"-h"}, {"-v"}, {"--steps5"}, {"--json"}, {"--density"}, {"--frames", "3"}, {"--analyse"},
            {"--render", "y.png"}, {"--export", "y.csv"}, {"-platform", "xcb"}, {"--turn", "theta:10"},
            {"--fps", "30"}, {"--", "--steps", "100"}, {"-reverse"}, {"-style", "fusion"}, {"-session", "s"},
            {"-platformpluginpath", "/nonexistent"}, {"-qwindowtitle", "t"}, {"-display", ":99"}, {"--size"},
            {"--render"}, {"--export"}, {"--turn"}, {"--view"}, {"--recipe"}};
        groups.push_back(strays[dice.below(strays.size())]);
    }
    Command c{head};
    for (const Strings& g : groups)
        c.args.insert(c.args.end(), g.begin(), g.end());
    return c;
}

// A file's or a stream's first and last bytes, enough to tell its format
// and whether it ended.
struct Content {
    // At most the first 64 bytes.
    std::string head;
    std::string tail;
    off_t size = 0;
    // Head, tail and size are compared, not the middle. The files that setUpFolder writes have
    // four bytes, so for them this compares the whole content.
    bool operator==(const Content&) const = default;

    void append(const char* bytes, std::size_t n)
    {
        // Takes what still fits: with 40 bytes kept, 24 more. The inner min keeps the subtraction
        // from wrapping.
        head.append(bytes, std::min(n, kept - std::min(head.size(), kept)));
        // The new bytes go in whole and the front is cut off after, so the last 64 are right even
        // when they span several calls.
        tail.append(bytes, n);
        if (tail.size() > kept)
            tail.erase(0, tail.size() - kept);
        size += off_t(n);
    }
    static constexpr std::size_t kept = 64;
};

// What a folder holds, each entry by its path below it.
struct Entry {
    // The kind of entry alone, without permissions or times, so a change of those does not count
    // as a change of the folder.
    mode_t type = 0;
    Content content; // a regular file's
    bool operator==(const Entry&) const = default;
};
using Snapshot = std::map<std::string, Entry>;

// One read of at most `bytes` bytes; empty when the file cannot be opened or read.
std::string headOf(const std::string& path, std::size_t bytes = Content::kept)
{
    std::string head(bytes, '\0');
    // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer. O_CLOEXEC matters as
    // other threads fork at the same moment, and their programs would otherwise inherit this
    // descriptor.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    const ssize_t got = ::read(fd, head.data(), bytes);
    ::close(fd);
    head.resize(got > 0 ? std::size_t(got) : 0);
    return head;
}

Content contentOf(const std::string& path)
{
    Content c;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    // Anything but a regular file gives an empty Content of size 0, which looksLike refuses for
    // every format.
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return c;
    }
    c.size = info.st_size;
    c.head = headOf(path);
    // Where the last 64 bytes begin: at 36 in a file of 100 bytes, at 0 in one of 10, where head
    // and tail are then the same.
    const off_t from = std::max<off_t>(0, info.st_size - off_t(Content::kept));
    c.tail.resize(std::size_t(info.st_size - from));
    const ssize_t got = ::pread(fd, c.tail.data(), c.tail.size(), from);
    c.tail.resize(got > 0 ? std::size_t(got) : 0);
    ::close(fd);
    return c;
}

// Fills `into` with all entries under `folder`, going down into folders; `below` is empty at the
// top. A folder that cannot be opened adds nothing, and an entry that is gone before lstat is
// passed over.
void snapshot(const std::string& folder, const std::string& below, Snapshot& into)
{
    DIR* dir = ::opendir((folder + "/" + below).c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // Paths are written from the run's folder, as sub/out.png, the same form that relativeTo
        // gives, so brokenRule can look one up by the other.
        const std::string relative = below.empty() ? name : below + "/" + name;
        const std::string path = folder + "/" + relative;
        struct stat info;
        // lstat describes a link itself, so a link is noted as one and not followed out of the
        // folder.
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        Entry& entry = into[relative];
        entry.type = info.st_mode & S_IFMT;
        if (S_ISREG(info.st_mode))
            entry.content = contentOf(path);
        if (S_ISDIR(info.st_mode))
            snapshot(folder, relative, into);
    }
    ::closedir(dir);
}

void removeTree(const std::string& path)
{
    struct stat info;
    // A link is unlinked and not followed, so nothing outside the tree is removed. Failures are
    // ignored throughout.
    if (::lstat(path.c_str(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode)) {
        if (DIR* dir = ::opendir(path.c_str())) {
            // The names are gathered before anything is removed, because changing a folder while
            // readdir walks it leaves open what it returns next. The folder must be empty before
            // rmdir takes it.
            Strings names;
            while (const dirent* e = ::readdir(dir))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            ::closedir(dir);
            for (const std::string& name : names)
                removeTree(path + "/" + name);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// setUpFolder makes them, runIn reads them and expectIn knows them by these names; the lists of
// paths and replayFolder spell them out again and have to agree.
const Strings fifoNames{"pipe.png", "pipe.csv", "pipe.mp4"};

// What each run's folder holds before it starts.
void setUpFolder(const std::string& folder)
{
    ::mkdir(folder.c_str(), 0755);
    ::mkdir((folder + "/sub").c_str(), 0755);
    // The word kept is neither a picture nor a table, so a run that claims success but left the
    // file alone fails looksLike, and a failed run that touched it shows in the snapshots.
    for (const char* name : {"kept.png", "kept.csv"}) {
        const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, "kept", 4);
            ::close(fd);
        }
    }
    for (const std::string& name : fifoNames)
        ::mkfifo((folder + "/" + name).c_str(), 0644);
}

// The same folder as setUpFolder makes, in shell words, for the replay line. A change to one has
// to be made in the other.
const char* replayFolder = "mkdir sub && printf kept >kept.png && printf kept >kept.csv && "
                           "mkfifo pipe.png pipe.csv pipe.mp4";

// Where an argument names the run's folder: at its start, or as the value
// of --option=value.
std::size_t placeholderAt(const std::string& arg)
{
    // For @/out.png this gives 0, and for --render=@/out.png it gives 9, the place after the
    // equals sign. A placeholder elsewhere in a word is left as it is.
    if (arg.rfind(here, 0) == 0)
        return 0;
    const std::size_t equals = arg.find('=');
    return arg.rfind("--", 0) == 0 && equals != std::string::npos && arg.compare(equals + 1, here.size(), here) == 0
               ? equals + 1
               : std::string::npos;
}

// `folder` must end in a slash, since the placeholder's own slash is replaced with it:
// --render=@/out.png becomes --render=/tmp/x/3/out.png for the folder /tmp/x/3/.
std::string inFolder(const std::string& arg, const std::string& folder)
{
    const std::size_t at = placeholderAt(arg);
    return at == std::string::npos ? arg : arg.substr(0, at) + folder + arg.substr(at + here.size());
}

std::string shellQuoted(const std::string& word)
{
    // A word of these characters alone means the same to a shell without quotes. The empty word
    // must not pass here, or it would vanish from the line; it becomes a pair of quotes below.
    if (!word.empty() && word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                                "_@%+=:,./-") == std::string::npos)
        return word;
    const bool plain = std::all_of(word.begin(), word.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    });
    // Printable ASCII goes in ordinary single quotes; other bytes need the $'...' form, which bash
    // reads with escapes.
    std::string quoted = plain ? "'" : "$'";
    for (const char c : word) {
        if (plain) {
            // Nothing can be escaped inside single quotes, so a quote closes them, stands escaped
            // and opens them again: it's becomes 'it'\''s'.
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        } else if (c == '\'' || c == '\\') {
            quoted += std::string("\\") + c;
        } else if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f) {
            quoted += c;
        } else {
            char escaped[5];
            // Bash reads at most two hexadecimal digits after \x, so a letter or digit that
            // follows is not drawn in. The cast keeps a negative char from printing as eight
            // digits, and four characters with the ending zero fill the buffer exactly.
            std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
            quoted += escaped;
        }
    }
    return quoted + "'";
}

std::string shellLine(const Strings& args)
{
    std::string line = shellQuoted(ORBITPLOT_BINARY);
    for (const std::string& arg : args) {
        // The placeholder becomes "$PWD"/ outside the quoting, so the line works in whatever
        // folder it is replayed: --render=@/out.png is printed as --render="$PWD"/out.png.
        const std::size_t at = placeholderAt(arg);
        line += ' ';
        if (at != std::string::npos)
            line += shellQuoted(arg.substr(0, at)) + "\"$PWD\"/" + shellQuoted(arg.substr(at + here.size()));
        else
            line += shellQuoted(arg);
    }
    return line;
}

struct Outcome {
    bool hung = false;
    int signal = 0;
    // Stays -1 when the run hung, ended by a signal or could not be started.
    int status = -1;
    Content out; // what standard output was sent
    std::string err;
    // A FIFO that was sent nothing has no entry.
    std::map<std::string, Content> fifos; // what each FIFO was sent
};

#ifdef ORBITPLOT_SANITIZE
// A sanitized build runs slower, so it gets three times as long.
constexpr int timeoutSeconds = 180;
#else
constexpr int timeoutSeconds = 60;
#endif

// Runs the program with `args` in `folder`, its output into `outputs`, and
// ends its process group, whatever becomes of it.
Outcome runIn(const std::string& folder, const std::string& outputs, const Strings& args, const Strings& environment)
{
    // All strings and pointers are made before the fork. The test has several threads, and another
    // may hold the allocator's lock at that moment, so the child must not allocate; it makes
    // system calls alone.
    std::vector<std::string> words{ORBITPLOT_BINARY};
    for (const std::string& arg : args)
        words.push_back(inFolder(arg, folder + "/"));
    // Points into `words`, which must not change from here until the exec.
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string outPath = outputs + ".out", errPath = outputs + ".err";

    // A reader for every FIFO, so that a writer never waits.
    std::map<std::string, int> readers;
    // Opening a FIFO to read without blocking succeeds at once, writer or not. Where there is
    // none, as in the recipes' folder, the descriptor is -1 and is skipped below.
    for (const std::string& name : fifoNames)
        readers[name] = ::open((folder + "/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    Outcome o;
    // Empties each FIFO until a read gives 0, with no writer there, or -1, with nothing to read
    // yet. It is called over and over while the program runs, because a full pipe would stop the
    // writer until the timeout.
    const auto drain = [&] {
        char buffer[65536];
        for (auto& [name, fd] : readers) {
            ssize_t got;
            while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
                o.fifos[name].append(buffer, std::size_t(got));
            }
        }
    };

    const pid_t child = ::fork();
    if (child == 0) {
        ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A child that cannot be set up leaves with 125, and one whose exec fails with 127.
        // Neither is a status that brokenRule accepts, so both are reported as faults.
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(folder.c_str()) != 0)
            ::_exit(125);
#ifndef ORBITPLOT_SANITIZE
        // Bounds the address space. A sanitized build goes without, as AddressSanitizer reserves
        // far more than this for its own use.
        const rlimit memory{2000000000, 2000000000};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
        // A file may grow to 1 GiB. Going past that raises SIGXFSZ, which ends a program that does
        // not handle it and is then reported as a signal. Core files are turned off.
        const rlimit size{1 << 30, 1 << 30}, core{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &size);
        ::setrlimit(RLIMIT_CORE, &core);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // Parent and child both set the group, whichever gets there first, so that it exists before
    // the kill below.
    if (child > 0) {
        ::setpgid(child, child);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        siginfo_t info{};
        for (;;) {
            drain();
            // With WNOHANG, waitid also returns 0 when the child still runs, and si_pid tells the
            // two apart, so it is cleared before every call.
            info.si_pid = 0;
            // WNOWAIT leaves the ended child unreaped. Its number therefore cannot be given to
            // another process before the kill below, which would otherwise strike a stranger's
            // group.
            if (::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
                break;
            if (std::chrono::steady_clock::now() > deadline) {
                o.hung = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Whatever is left of its group goes with it.
        ::kill(-child, SIGKILL);
        // A child that had already ended keeps its own status through the kill. After a timeout
        // the status is that of our SIGKILL, so neither signal nor status is taken from it.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!o.hung && WIFSIGNALED(status))
            o.signal = WTERMSIG(status);
        else if (!o.hung)
            o.status = WEXITSTATUS(status);
        // Once more, for what was written between the last round and the end; a pipe keeps it as
        // long as its reader is open.
        drain();
    }
    for (const auto& [name, fd] : readers)
        if (fd >= 0)
            ::close(fd);
    o.out = contentOf(outPath);
    // The first 8192 bytes, so the checks of messages in brokenRule see no more than that.
    o.err = headOf(errPath, 8192);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return o;
}

std::string lowered(std::string text)
{
    // Through unsigned char, because tolower is undefined for the negative values that bytes above
    // 127 may have as char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The suffix of a file's name, as the program reads it, or empty.
std::string suffixOf(const std::string& path)
{
    // The folders are cut off first, so a dot in their names does not count: sub/Out.PNG gives
    // png, a.b/out gives nothing, and so does out.png/, whose last part is empty.
    const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : lowered(name.substr(dot + 1));
}

// Whether `c` begins as a file of `format` does, and for the formats that
// mark their end, ends so.
bool looksLike(const std::string& format, const Content& c)
{
    // A format without an entry here is judged by its beginning alone, so for those a file cut
    // short is not noticed.
    static const std::map<std::string, std::string> ending{
        {"png", std::string("IEND\xae\x42\x60\x82", 8)}, {"jpg", "\xff\xd9"}, {"jpeg", "\xff\xd9"}, {"csv", "\n"}};
    const std::string& head = c.head;
    const off_t size = c.size;
    // The length is tested first, so that the subtraction in the comparison cannot wrap for a
    // short tail.
    if (const auto end = ending.find(format);
        end != ending.end() && (c.tail.size() < end->second.size() ||
                                c.tail.compare(c.tail.size() - end->second.size(), std::string::npos, end->second) != 0))
        return false;
    // The two texts that begin with a zero byte are given their length; without it they would end
    // at that byte, be empty and match any file.
    static const std::map<std::string, std::string> magic{
        {"png", "\x89PNG\r\n\x1a\n"}, {"bmp", "BM"}, {"ppm", "P6"}, {"pgm", "P5"}, {"pbm", "P4"},
        {"jpg", "\xff\xd8\xff"}, {"jpeg", "\xff\xd8\xff"}, {"ico", std::string("\0\0\1\0", 4)},
        {"cur", std::string("\0\0\2\0", 4)}, {"xbm", "#define"}, {"xpm", "/* XPM */"},
        {"webm", "\x1a\x45\xdf\xa3"}, {"mkv", "\x1a\x45\xdf\xa3"}, {"csv", "step,"}, {"npy", "\x93NUMPY"}};
    // An empty file is no file of any format, not even of one unknown here.
    if (size <= 0)
        return false;
    // An MP4 file starts with the size of its first box, which varies, and the type ftyp follows
    // in bytes 4 to 7.
    if (format == "mp4")
        return head.size() >= 8 && head.substr(4, 4) == "ftyp";
    // Raw data has no mark to look for, so its length is checked instead: 96 bytes pass and 100 do
    // not.
    if (format == "bin")
        return size % 48 == 0;
    const auto found = magic.find(format);
    // A format that is not in the table passes once it has content. The rfind from position 0
    // tests the beginning and nothing else.
    return found == magic.end() || head.rfind(found->second, 0) == 0;
}

bool isStandardOutput(const std::string& path)
{
    return path == "-" || path == "/dev/stdout" || path == "/proc/self/fd/1";
}

// Turns a target into the form that snapshot uses: @/out.png and ./out.png both become out.png.
// Other detours in a path are not resolved.
std::string relativeTo(const std::string& path)
{
    std::string p = path.rfind(here, 0) == 0 ? path.substr(here.size()) : path;
    while (p.rfind("./", 0) == 0)
        p = p.substr(2);
    return p;
}

// The rules every run keeps; what it broke, or empty.
std::string brokenRule(const Strings& args, const Outcome& o, const Snapshot& before, const Snapshot& after)
{
    // Comes first, since a run that hung still has status -1 and would be reported by that.
    if (o.hung)
        return "no end within " + std::to_string(timeoutSeconds) + " s";
    if (o.signal)
        return "ended by signal " + std::to_string(o.signal) + " (" + strsignal(o.signal) + ")";
    // 0 is success, 1 an error while running and 2 a refused command line.
    if (o.status != 0 && o.status != 1 && o.status != 2)
        return "status " + std::to_string(o.status);
    if (o.err.find("Sanitizer") != std::string::npos || o.err.find("runtime error:") != std::string::npos)
        return "a sanitizer's report";
    const long lines = std::count(o.err.begin(), o.err.end(), '\n');
    std::set<std::string> changed;
    // New entries, and old ones whose kind or content differs.
    for (const auto& [path, entry] : after)
        if (!before.count(path) || !(before.at(path) == entry))
            changed.insert(path);
    // The added words keep a lost file from being found in `after`, so it can pass neither as a
    // finished frame nor as an expected file.
    for (const auto& [path, entry] : before)
        if (!after.count(path))
            changed.insert(path + " (gone)");
    const auto listed = [](const std::set<std::string>& paths) {
        std::string text;
        // Long paths show their first and last 20 bytes. The quoting keeps line breaks and odd
        // bytes out of the report.
        for (const std::string& p : paths)
            text += (text.empty() ? "" : ", ") + shellQuoted(p.size() > 60 ? p.substr(0, 20) + "..." + p.substr(p.size() - 20) : p);
        return text;
    };
    const Asked asked(args);
    const std::string renderTarget = asked.value("render");
    // --format goes before the suffix, and without either it is PNG: noext is expected to be a
    // PNG, and out.bmp with --format ppm a PPM.
    const std::string renderFormat = asked.has("format") ? lowered(asked.value("format"))
                                     : suffixOf(renderTarget).empty() ? "png"
                                                                      : suffixOf(renderTarget);
    const std::string videoSuffix = suffixOf(renderTarget);
    const bool video = asked.has("frames") && (videoSuffix == "mp4" || videoSuffix == "webm" || videoSuffix == "mkv");
    // Frames written as files of their own. Standard output and a video are one target each, and
    // expectIn judges them like a single picture.
    const bool numberedFrames = asked.has("render") && asked.has("frames") && !isStandardOutput(renderTarget) && !video;
    if (o.status != 0) {
        if (o.err.rfind("orbitplot: ", 0) != 0)
            return "status " + std::to_string(o.status) + " without the program's own message first";
        // A refusal is held to exactly one line, while an error at run time may have more.
        if (o.status == 2 && lines != 1)
            return "a refusal of " + std::to_string(lines) + " lines";
        // Nothing is left but, of frames that stopped part way, those
        // finished: each a new file, whole.
        std::set<std::string> left;
        for (const std::string& path : changed) {
            const auto found = after.find(path);
            const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            // All of it must hold for a file to be excused: an error at run time, frames asked, a
            // new regular file, whole in its format, and not a name that begins with .orbitplot-,
            // which counts as left behind even when its content is whole.
            if (o.status == 1 && numberedFrames && found != after.end() && !before.count(path) &&
                found->second.type == S_IFREG && name.rfind(".orbitplot-", 0) != 0 &&
                looksLike(renderFormat, found->second.content))
                continue;
            left.insert(path);
        }
        if (!left.empty())
            return "status " + std::to_string(o.status) + " leaving " + listed(left);
        return {};
    }
    if (!o.err.empty())
        return "status 0 with a message";

    std::set<std::string> expected; // files that the run may make or replace
    // A later reason replaces an earlier one; one is enough to report.
    std::string why;
    const auto expectIn = [&](const std::string& target, const std::string& format) {
        // Every write to /dev/full fails for want of space, so success there means that an error
        // was missed.
        if (target == "/dev/full") {
            why = "status 0 writing to /dev/full";
        } else if (isStandardOutput(target)) {
            if (!looksLike(format, o.out))
                why = "status 0, and standard output is not " + format;
        } else if (target == "/dev/null") {
        } else if (std::find(fifoNames.begin(), fifoNames.end(), relativeTo(target)) != fifoNames.end()) {
            // A FIFO has no content in a snapshot, so what it was sent is judged from what runIn
            // read. A program that put a regular file in its place changes the entry's kind, and
            // that shows among the other changes.
            const std::string name = relativeTo(target);
            if (!looksLike(format, o.fifos.count(name) ? o.fifos.at(name) : Content{}))
                why = "status 0, and the pipe was not sent " + format;
        } else {
            const std::string path = relativeTo(target);
            // Noted before it is checked, so that a bad file is reported for what is wrong with
            // it.
            expected.insert(path);
            const auto found = after.find(path);
            if (found == after.end() || found->second.type != S_IFREG)
                why = "status 0 without the file " + shellQuoted(path);
            else if (!looksLike(format, found->second.content))
                why = "status 0, and " + shellQuoted(path) + " is not " + format;
        }
    };
    // Help and version win over whatever else was asked. Nothing is added to `expected`, so any
    // file such a run makes counts against it.
    if (asked.help) {
        if (o.out.size == 0)
            return "status 0 with nothing on standard output";
    } else if (asked.has("render")) {
        const std::string& target = renderTarget;
        const std::string& format = renderFormat;
        if (!numberedFrames) {
            expectIn(target, video ? videoSuffix : format);
        } else {
            // The frames asked, each a new file of the format.
            const int frames = std::atoi(asked.value("frames").c_str());
            // With --frames 5 and --frame-range 2:3 there must be 3 - 2 + 1 = 2 new files; without
            // a range, all 5. The numbers can be read simply, as the program has already accepted
            // them by ending with 0.
            int first = 1, last = frames;
            if (asked.has("frame-range"))
                std::sscanf(asked.value("frame-range").c_str(), "%d:%d", &first, &last);
            int made = 0;
            for (const std::string& path : changed) {
                const auto found = after.find(path);
                // Files that were there before are not counted as frames. If one changed, it stays
                // unexpected and is reported below.
                if (found == after.end() || found->second.type != S_IFREG || before.count(path))
                    continue;
                expected.insert(path);
                ++made;
                if (!looksLike(format, found->second.content))
                    why = "status 0, and the frame " + shellQuoted(path) + " is not " + format;
            }
            if (made != last - first + 1)
                why = "status 0 with " + std::to_string(made) + " frames of " + std::to_string(last - first + 1);
        }
    } else {
        if (asked.has("export")) {
            const std::string target = asked.value("export");
            const std::string format = asked.has("format") ? lowered(asked.value("format"))
                                       : isStandardOutput(target) || suffixOf(target).empty() ? "csv"
                                                                                              : suffixOf(target);
            // Table and figures would run into each other in one stream, so this pair has to be
            // refused.
            if (asked.has("analyse") && isStandardOutput(target))
                why = "status 0 with the data and the figures both on standard output";
            else
                expectIn(target, format);
        }
        // Skipped when the export has already given a reason, which would be replaced here.
        if (asked.has("analyse") && why.empty()) {
            if (o.out.size == 0)
                why = "status 0 with no figures on standard output";
            else if (asked.has("json") && o.out.head.rfind("{", 0) != 0)
                why = "status 0, and --json printed no JSON";
        }
    }
    if (!why.empty())
        return why;
    // Whatever changed beyond the files asked for, such as a temporary file left behind or a kept
    // file overwritten.
    std::set<std::string> others;
    for (const std::string& path : changed)
        if (!expected.count(path))
            others.insert(path);
    if (!others.empty())
        return "status 0, and it also changed " + listed(others);
    return {};
}

std::string makeRecipeFiles(const std::string& folder, const Strings& environment)
{
    // Ends in a slash, as callers put a file's name right after it.
    const std::string recipes = folder + "/recipes/";
    ::mkdir(recipes.c_str(), 0755);
    ::mkdir((recipes + "folder").c_str(), 0755);
    const int fd = ::open((recipes + "notes.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        (void)!::write(fd, "notes\n", 6);
        ::close(fd);
    }
    for (const RecipeFile& file : recipeFiles()) {
        // The program makes this one itself, below, so that a recipe it wrote is read back as
        // well.
        if (file.name == "made.png")
            continue;
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(Qt::black);
        if (!file.recipe.empty())
            image.setText(QStringLiteral("orbitplot-recipe"), QString::fromStdString(file.recipe));
        image.save(QString::fromStdString(recipes + file.name), "PNG");
    }
    // Runs after the folder exists. The outcome is not looked at here; the test checks made.png
    // itself. The two output files go beside the recipes' folder, not into it.
    runIn(recipes, folder + "/made", {"--render", "made.png", "--steps", "3000", "--size", "64x48", "--density",
                                      "--colours", "magma", "--view", "10,20,30"},
          environment);
    return recipes;
}

TEST(CommandLineFuzz, EveryRunEndsByItselfAndLeavesWhatItSays)
{
#ifdef ORBITPLOT_SANITIZE
    const std::uint64_t runs = fromEnvironment("ORBITPLOT_FUZZ_RUNS", 60);
#else
    const std::uint64_t runs = fromEnvironment("ORBITPLOT_FUZZ_RUNS", 300);
#endif
    const std::uint64_t seed = fromEnvironment("ORBITPLOT_FUZZ_SEED", 21);
    // At least one thread, even when the variable says 0 or hardware_concurrency() cannot tell and
    // returns 0.
    const std::size_t jobs = std::max<std::size_t>(
        1, fromEnvironment("ORBITPLOT_FUZZ_JOBS", std::max(1u, std::thread::hardware_concurrency())));

    // Made once before the threads start, and from then on only read by them.
    Strings environment;
    QProcessEnvironment plain = programrun::plainenvironment();
    // Qt's offscreen platform draws without a display, so the runs do not depend on a desktop
    // session.
    plain.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const QString& e : plain.toStringList())
        environment.push_back(e.toStdString());

    // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
    // the X's.
    char base[] = "/tmp/orbitplot-fuzz-XXXXXX";
    ASSERT_NE(::mkdtemp(base), nullptr);
    const std::string recipes = makeRecipeFiles(base, environment);
    // Without this picture the runs that read it would test a missing file instead, so the test
    // stops here.
    ASSERT_TRUE(looksLike("png", contentOf(recipes + "made.png"))) << "the recipe's picture could not be made";

    // One place for each run. Threads write to different elements and the vectors never grow, so
    // no lock is needed.
    std::vector<std::string> faults(runs);
    std::vector<int> statuses(runs, -1);
    std::atomic<std::uint64_t> next{0};
    const auto work = [&] {
        // The atomic increment hands out each number once. A worker ends when it draws one that is
        // not below `runs`.
        for (std::uint64_t i; (i = next++) < runs;) {
            const Command command = commandFor(seed, i, recipes);
            const std::string folder = std::string(base) + "/" + std::to_string(i);
            setUpFolder(folder);
            Snapshot before, after;
            snapshot(folder, {}, before);
            // The output files lie next to the run's folder and not in it, or they would show up
            // as changes between the snapshots.
            const Outcome o = runIn(folder, folder + "-output", command.args, environment);
            statuses[i] = o.status;
            snapshot(folder, {}, after);
            if (const std::string rule = brokenRule(command.args, o, before, after); !rule.empty()) {
                // The start of the message on one line, so that the report keeps its three lines.
                std::string err = o.err.substr(0, 300);
                std::replace(err.begin(), err.end(), '\n', ' ');
                faults[i] = "run " + std::to_string(i) + ": " + rule + "\n  stderr: " + err + "\n  replay: cd \"$(mktemp -d)\" && " +
                            replayFolder + " && " + shellLine(command.args);
            }
            removeTree(folder);
        }
    };
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < jobs; ++j)
        workers.emplace_back(work);
    // All workers must have ended before `faults` and `statuses` are read.
    for (std::thread& w : workers)
        w.join();
    // Runs that hung or ended by a signal have status -1 and are in none of the three counts,
    // which may then add up to less than the runs.
    std::printf("%llu runs from seed %llu: %ld done, %ld run-time errors, %ld refused\n",
                static_cast<unsigned long long>(runs), static_cast<unsigned long long>(seed),
                long(std::count(statuses.begin(), statuses.end(), 0)), long(std::count(statuses.begin(), statuses.end(), 1)),
                long(std::count(statuses.begin(), statuses.end(), 2)));
    std::size_t found = 0;
    for (const std::string& fault : faults)
        if (!fault.empty() && ++found <= 100)
            ADD_FAILURE() << fault;
        else if (!fault.empty())
            std::printf("%s\n", fault.c_str());
    // The recipes' pictures stay for the replays.
    if (found == 0)
        removeTree(base);
    EXPECT_EQ(found, 0u) << "of " << runs << " runs from seed " << seed
                         << "; a pipe named in a replay wants a reader (cat pipe.png >/dev/null &); --recipe's files "
                            "are kept in " << recipes << ": made.png is orbitplot's own picture, the others PNGs "
                            "whose orbitplot-recipe is given in tests/system/fuzz_test.cpp";
}

} // namespace
