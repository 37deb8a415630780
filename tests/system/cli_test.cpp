// orbitplot's command line, run as a user runs it, without a display.
#include "referenceorbit.h"
#include "nofonts.h"
#include "programrun.h"
#include "testgeometry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string_view>

namespace {

using programrun::entries;
using programrun::outcome;
using programrun::plainenvironment;
using programrun::run;

// One command line with the answer it must get. `display` tells apart no DISPLAY at all (nullptr)
// from one that names a server nobody runs, which lead to different messages. `says` is a part of
// the output, not the whole of it.
struct commandcase {
    const char* name;
    QStringList arguments;
    const char* display; // nullptr: no DISPLAY at all
    int status;
    const char* says; // in the program's output
    // Found by GoogleTest through the argument's type; without it a failing case would be printed
    // as the raw bytes of the struct.
    friend void PrintTo(const commandcase& c, std::ostream* os) { *os << c.name; }
};

class CommandLine : public testing::TestWithParam<commandcase> {};

// Every refusal comes before any work: one line, and nothing written.
TEST_P(CommandLine, AnswersWithoutADisplayAndWithoutACrash)
{
    const commandcase& c = GetParam();
    // The program runs inside this empty folder, so that a relative name such as a.png would leave
    // a trace here if the file were made too early.
    QTemporaryDir dir;
    QProcessEnvironment env = plainenvironment();
    if (c.display)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    const outcome o = run(c.arguments, dir.path(), env);
    ASSERT_NE(o.status, -1) << "crashed";
    EXPECT_EQ(o.status, c.status) << o.err.toStdString();
    // Help, version and figures go to standard output, refusals to stderr. Joined, one `says` can
    // serve both kinds of case; which stream was used is checked just below.
    const QString output = QString::fromLocal8Bit(o.out) + o.err;
    EXPECT_TRUE(output.contains(QString::fromUtf8(c.says))) << output.toStdString();
    // This covers status 2, a line that is refused, and status 1, a run that fails, as when there
    // is no display or the orbit overflows. Both have to keep to a single line and leave standard
    // output empty, so that a script which reads the output gets no half answer.
    if (c.status != 0) {
        EXPECT_EQ(o.err.count(QLatin1Char('\n')), 1) << o.err.toStdString();
        EXPECT_TRUE(o.out.isEmpty());
    } else {
        EXPECT_EQ(o.err, QString()) << "a successful run says nothing on stderr";
    }
    // Holds for the failing cases that do begin to work, too: render_diverging and
    // export_diverging stop in step 5 and must leave no file begun.
    EXPECT_EQ(entries(dir.path()), QStringList());
}

// The numbers in the messages follow from the options. Scale 0.2 makes 1520 x 1080 into 304 x 216,
// still above an icon's 256. Scale 0.001 leaves 1 x 1 pixels, and 16 rows of 1080 need a scale of
// 0.01481, told rounded up as 0.0149. Two eyes of 40000 pixels make 80000. A render may skip all
// its steps, so 101 of 100 is refused there, while an analysis needs one step left and refuses 100
// of 100. Without --skip, an analysis leaves out 10000 steps, more than the 5000 asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    testing::Values(
        commandcase{"version", {"--version"}, nullptr, 0, "orbitplot 1.3.0"},
        commandcase{"help", {"--help"}, nullptr, 0, "--render <file>"},
        commandcase{"help_tells_the_options", {"--help"}, nullptr, 0, "--format <name>"},
        commandcase{"help_tells_the_formats", {"--help"}, nullptr, 0, "Formats this machine writes, by suffix or --format: bmp, "},
        commandcase{"unknown_option", {"--bogus"}, nullptr, 2, "unknown option --bogus (orbitplot --help"},
        commandcase{"unknown_short_option", {"-x"}, nullptr, 2, "unknown option -x ("},
        commandcase{"value_for_a_flag", {"--render", "a.png", "--density=yes"}, nullptr, 2, "--density takes no value ("},
        commandcase{"help_twice", {"-h", "-h"}, nullptr, 2, "-h is given more than once ("},
        commandcase{"stray_argument", {"orbit.png"}, nullptr, 2, "unexpected argument 'orbit.png'"},
        commandcase{"stray_argument_after_render", {"--render", "a.png", "b.png"}, nullptr, 2,
                    "unexpected argument 'b.png'"},
        commandcase{"render_twice", {"--render", "a.png", "--render", "b.png"}, nullptr, 2,
                    "--render is given more than once"},
        commandcase{"steps_twice", {"--render", "a.png", "--steps", "5", "--steps", "6"}, nullptr, 2,
                    "--steps is given more than once"},
        commandcase{"no_display", {}, nullptr, 1, "no display to open a window on; orbitplot --render"},
        commandcase{"no_display_to_explore_on", {"--explore"}, nullptr, 1,
                    "no display to open a window on; orbitplot --render"},
        commandcase{"unreachable_display", {}, ":987", 1, "cannot open the display ':987'; orbitplot --render"},
        commandcase{"icon_too_large", {"--render", "a.ico"}, nullptr, 2,
                    "ICO holds pictures of at most 256 x 256 pixels, and this one is 1520 x 1080"},
        commandcase{"cursor_too_large", {"--render", "a.png", "--format", "cur", "--scale", "0.2"}, nullptr, 2,
                    "CUR holds pictures of at most 256 x 256 pixels, and this one is 304 x 216"},
        commandcase{"format_empty", {"--render", "a.png", "--format", ""}, nullptr, 2, "--format takes one of"},
        commandcase{"render_without_a_file", {"--render"}, nullptr, 2, "--render needs a value ("},
        commandcase{"steps_zero", {"--render", "a.png", "--steps", "0"}, nullptr, 2, "--steps takes a whole number from 1 to 1000000000000"},
        commandcase{"steps_negative", {"--render", "a.png", "--steps=-5"}, nullptr, 2, "--steps takes a whole number"},
        commandcase{"steps_not_a_number", {"--render", "a.png", "--steps", "many"}, nullptr, 2, "--steps takes a whole number"},
        commandcase{"steps_fractional", {"--render", "a.png", "--steps", "2.5"}, nullptr, 2, "--steps takes a whole number"},
        commandcase{"steps_too_many", {"--render", "a.png", "--steps", "1000000000001"}, nullptr, 2, "not '1000000000001'"},
        commandcase{"steps_beyond_64_bits", {"--render", "a.png", "--steps", "99999999999999999999999"}, nullptr, 2,
                    "--steps takes a whole number"},
        commandcase{"steps_with_a_line_break", {"--render", "a.png", "--steps", "5\n"}, nullptr, 2,
                    "--steps takes a whole number"},
        commandcase{"steps_with_a_space", {"--render", "a.png", "--steps", " 5"}, nullptr, 2, "--steps takes a whole number"},
        commandcase{"view_with_a_space", {"--render", "a.png", "--view", "0, 10,0"}, nullptr, 2, "--view takes three"},
        commandcase{"scale_with_a_line_break", {"--render", "a.png", "--scale", "2\n"}, nullptr, 2, "--scale takes"},
        commandcase{"end_of_options_as_the_file", {"--render", "--", "-x.png"}, nullptr, 2, "--render needs a value"},
        commandcase{"format_beyond_latin1", {"--render", "a.png", "--format", "\u0440ng"}, nullptr, 2,
                    "not '\u0440ng'"},
        commandcase{"view_of_two_angles", {"--render", "a.png", "--view", "10,20"}, nullptr, 2,
                    "--view takes three finite angles in degrees"},
        commandcase{"view_of_four_angles", {"--render", "a.png", "--view", "1,2,3,4"}, nullptr, 2, "--view takes three"},
        commandcase{"view_not_finite", {"--render", "a.png", "--view", "0,inf,0"}, nullptr, 2, "--view takes three finite"},
        commandcase{"view_not_a_number", {"--render", "a.png", "--view", "0,nan,0"}, nullptr, 2, "--view takes three finite"},
        commandcase{"view_empty_angle", {"--render", "a.png", "--view", "0,,0"}, nullptr, 2, "--view takes three finite"},
        commandcase{"scale_zero", {"--render", "a.png", "--scale", "0"}, nullptr, 2, "--scale takes a number above 0 and at most 8"},
        commandcase{"scale_negative", {"--render", "a.png", "--scale=-1"}, nullptr, 2, "--scale takes a number above 0"},
        commandcase{"scale_too_large", {"--render", "a.png", "--scale", "8.5"}, nullptr, 2, "--scale takes a number above 0"},
        commandcase{"scale_too_large_with_a_size", {"--render", "a.png", "--size", "100x100", "--scale", "257"}, nullptr,
                    2, "--scale takes a number above 0 and at most 8, or 256 with --size, not '257'"},
        commandcase{"pan_of_one_number", {"--render", "a.png", "--pan", "5"}, nullptr, 2,
                    "--pan takes two whole numbers of pixels, x,y, each from -1000000 to 1000000, not '5'"},
        commandcase{"pan_too_far", {"--render", "a.png", "--pan", "0,-1000001"}, nullptr, 2, "--pan takes two whole"},
        commandcase{"pan_of_fractions", {"--render", "a.png", "--pan", "1.5,2"}, nullptr, 2, "--pan takes two whole"},
        commandcase{"pan_without_render", {"--pan", "1,2"}, nullptr, 2, "--pan goes with --render"},
        commandcase{"explore_with_render", {"--explore", "--render", "a.png"}, nullptr, 2,
                    "--explore does not go with --render"},
        commandcase{"explore_with_analyse", {"--explore", "--analyse"}, nullptr, 2, "--explore does not go with --analyse"},
        commandcase{"explore_with_strips", {"--explore", "--strips", "2"}, nullptr, 2, "--strips goes with --render"},
        commandcase{"explore_checks_the_picture_options", {"--explore", "--colours", "mauve", "--density"}, nullptr, 2,
                    "--colours takes one of"},
        commandcase{"help_tells_explore", {"--help"}, nullptr, 0, "--explore"},
        commandcase{"frames_one", {"--render", "f-%d.png", "--frames", "1"}, nullptr, 2,
                    "--frames takes a whole number from 2 to 100000, not '1'"},
        commandcase{"frames_too_many", {"--render", "f-%d.png", "--frames", "100001"}, nullptr, 2,
                    "--frames takes a whole number from 2"},
        commandcase{"blurred_density_supersampled",
                    {"--render", "f-%d.png", "--frames", "2", "--density", "--supersample", "2", "--motion-blur", "2"},
                    nullptr, 2, "--motion-blur with --density sums the sub-frames' visits on the picture's own pixels"},
        commandcase{"blurred_density_smoothed",
                    {"--render", "f-%d.png", "--frames", "2", "--density", "--smooth", "3", "--motion-blur", "2"},
                    nullptr, 2, "does not go with --supersample or --smooth"},
        commandcase{"turn_about_no_axis", {"--render", "f-%d.png", "--frames", "3", "--turn", "yaw:30"}, nullptr, 2,
                    "--turn takes AXIS:DEGREES, the axis theta, phi or rho and a finite number, not 'yaw:30'"},
        commandcase{"turn_twice", {"--render", "f-%d.png", "--frames", "3", "--turn", "phi:3", "--turn", "phi:4"},
                    nullptr, 2, "--turn phi is given more than once"},
        commandcase{"turn_without_frames", {"--render", "a.png", "--turn", "phi:3"}, nullptr, 2,
                    "--turn goes with --frames"},
        commandcase{"frame_range_backwards", {"--render", "f-%d.png", "--frames", "9", "--frame-range", "5:4"},
                    nullptr, 2, "--frame-range takes A:B, whole numbers with 1 <= A <= B <= 9, not '5:4'"},
        commandcase{"frame_range_beyond", {"--render", "f-%d.png", "--frames", "9", "--frame-range", "1:10"}, nullptr,
                    2, "--frame-range takes A:B"},
        commandcase{"threads_none", {"--render", "f-%d.png", "--frames", "9", "--threads", "0"}, nullptr, 2,
                    "--threads takes a whole number from 1 to 1024, not '0'"},
        commandcase{"frames_without_a_number", {"--render", "f.png", "--frames", "9"}, nullptr, 2,
                    "--frames writes to a name with one frame number in it, as frame-%04d.png, to - for standard "
                    "output, or to a video (.mp4, .webm, .mkv); 'f.png' is none of them"},
        commandcase{"frames_with_two_numbers", {"--render", "f-%d-%03d.png", "--frames", "9"}, nullptr, 2,
                    "'f-%d-%03d.png' is none of them"},
        commandcase{"frames_with_another_conversion", {"--render", "f-%s-%d.png", "--frames", "9"}, nullptr, 2,
                    "'f-%s-%d.png' is none of them"},
        commandcase{"video_of_an_odd_size", {"--render", "turn.mp4", "--frames", "9", "--size", "321x200"}, nullptr, 2,
                    "H.264 takes frames of an even width and height, and these are 321 x 200; give --size"},
        commandcase{"video_lossless_in_mp4", {"--render", "turn.mp4", "--frames", "9", "--lossless"}, nullptr, 2,
                    "--lossless writes FFV1 in Matroska: name the video .mkv, not .mp4"},
        commandcase{"video_fps_too_high", {"--render", "turn.webm", "--frames", "9", "--fps", "241"}, nullptr, 2,
                    "--fps takes a whole number from 1 to 240, not '241'"},
        commandcase{"video_fps_fractional", {"--render", "turn.mkv", "--frames", "9", "--fps", "29.97"}, nullptr, 2,
                    "--fps takes a whole number from 1 to 240, not '29.97'"},
        commandcase{"video_in_a_range", {"--render", "turn.mkv", "--frames", "9", "--frame-range", "1:3"}, nullptr, 2,
                    "--frame-range makes numbered frames or a stream, not a video"},
        commandcase{"video_transparent", {"--render", "turn.mkv", "--frames", "9", "--background", "transparent"},
                    nullptr, 2, "--background transparent needs PNG frames, not a video"},
        commandcase{"fps_without_a_video", {"--render", "f-%d.png", "--frames", "9", "--fps", "24"}, nullptr, 2,
                    "--fps goes with a video (.mp4, .webm or .mkv)"},
        commandcase{"fps_without_frames", {"--render", "a.png", "--fps", "24"}, nullptr, 2, "--fps goes with --frames"},
        commandcase{"quality_without_a_video", {"--render", "f-%d.png", "--frames", "9", "--quality", "20"}, nullptr, 2,
                    "--quality goes with a video (.mp4, .webm or .mkv)"},
        commandcase{"quality_lossless", {"--render", "turn.mkv", "--frames", "9", "--lossless", "--quality", "5"},
                    nullptr, 2, "--quality goes with a lossy video: --lossless keeps every frame exactly"},
        commandcase{"quality_past_h264", {"--render", "turn.mp4", "--frames", "9", "--quality", "52"}, nullptr, 2,
                    "--quality takes for H.264 a whole number from 0, the best, to 51, not '52'"},
        commandcase{"quality_past_vp9", {"--render", "turn.webm", "--frames", "9", "--quality", "64"}, nullptr, 2,
                    "--quality takes for VP9 a whole number from 0, the best, to 63, not '64'"},
        commandcase{"quality_not_whole", {"--render", "turn.mkv", "--frames", "9", "--quality", "1e1"}, nullptr, 2,
                    "--quality takes for H.264 a whole number from 0, the best, to 51, not '1e1'"},
        commandcase{"scale_not_a_number", {"--render", "a.png", "--scale", "big"}, nullptr, 2, "--scale takes"},
        commandcase{"steps_without_render", {"--steps", "100"}, nullptr, 2, "--steps goes with --render"},
        commandcase{"density_without_render", {"--density"}, nullptr, 2, "--density goes with --render"},
        commandcase{"unknown_suffix", {"--render", "a.foo"}, nullptr, 2, "cannot tell an image format by the name 'a.foo'"},
        commandcase{"unknown_format", {"--render", "a.png", "--format", "foo"}, nullptr, 2, "--format takes one of"},
        commandcase{"help_tells_analyse", {"--help"}, nullptr, 0, "--analyse"},
        commandcase{"analyse", {"--analyse", "--steps", "20000"}, nullptr, 0, "Kaplan-Yorke"},
        commandcase{"analyse_as_json", {"--analyse", "--json", "--steps", "20000", "--skip", "0"}, nullptr, 0,
                    "{\"steps\":20000,\"skip\":0,\"lyapunov_exponents\":["},
        commandcase{"analyse_with_render", {"--render", "a.png", "--analyse"}, nullptr, 2,
                    "--render does not go with --analyse"},
        commandcase{"export_with_render", {"--export", "a.csv", "--render", "a.png"}, nullptr, 2,
                    "--render does not go with --export"},
        commandcase{"json_without_analyse", {"--export", "a.csv", "--json"}, nullptr, 2, "--json goes with --analyse"},
        // Another member of the map's family: refused before any work, or
        // its faults told as the window tells them.
        commandcase{"set_unknown_name", {"--render", "a.png", "--set", "w14=1"}, nullptr, 2,
                    "--set: the map has no parameter 'w14'"},
        commandcase{"set_not_finite", {"--render", "a.png", "--set", "gain=inf"}, nullptr, 2,
                    "--set: gain takes a finite number, not 'inf'"},
        commandcase{"set_out_of_range", {"--analyse", "--set", "mix=1e400"}, nullptr, 2,
                    "--set: mix takes a finite number, not '1e400'"},
        commandcase{"set_nan", {"--export", "a.csv", "--set", "x0=nan"}, nullptr, 2,
                    "--set: x0 takes a finite number, not 'nan'"},
        commandcase{"set_junk_value", {"--set", "gain=0.9x"}, nullptr, 2, "--set: gain takes a finite number, not '0.9x'"},
        commandcase{"set_spaced_value", {"--set", "gain= 0.9"}, nullptr, 2,
                    "--set: gain takes a finite number, not ' 0.9'"},
        commandcase{"set_without_value", {"--render", "a.png", "--set", "gain"}, nullptr, 2,
                    "--set takes NAME=VALUE, or several of them as a=1,b=2, not 'gain'"},
        commandcase{"set_empty_item", {"--render", "a.png", "--set", "gain=0.9,"}, nullptr, 2,
                    "--set takes NAME=VALUE, or several of them as a=1,b=2, not 'gain=0.9,'"},
        commandcase{"set_repeated_in_one", {"--render", "a.png", "--set", "gain=0.9,gain=0.9"}, nullptr, 2,
                    "--set: gain is given more than once"},
        commandcase{"set_repeated_in_two", {"--render", "a.png", "--set", "w11=1", "--set", "w11=1"}, nullptr, 2,
                    "--set: w11 is given more than once"},
        commandcase{"set_too_steep", {"--render", "a.png", "--set", "steepness=1e9"}, nullptr, 2,
                    "is too steep for the orbit's faults to be watched"},
        commandcase{"set_too_mixed", {"--analyse", "--set", "mix=1e9,steepness=1e-9"}, nullptr, 2,
                    "steepness 1e-09 with mix 1e+09 is too steep for the orbit's faults to be watched"},
        commandcase{"map_missing", {"--render", "a.png", "--map", "none.map"}, nullptr, 2,
                    "cannot read the map none.map: No such file or directory"},
        commandcase{"map_a_folder", {"--analyse", "--map", "."}, nullptr, 2, "cannot read the map .: it is a folder"},
        commandcase{"map_empty_name", {"--analyse", "--map="}, nullptr, 2, "--map needs a file name"},
        commandcase{"map_twice", {"--map", "a", "--map", "b"}, nullptr, 2, "--map is given more than once"},
        commandcase{"print_map_with_render", {"--render", "a.png", "--print-map"}, nullptr, 2,
                    "--print-map does not go with --render"},
        commandcase{"print_map", {"--print-map", "--set", "gain=0x1.ccccccccccccdp-1,z0=-0"}, nullptr, 0,
                    "w33 = 0.9997318963\ngain = 0.9\nmix = 0.5\nzshift = -0.1\nsteepness = 10\nx0 = 0\ny0 = 0\nz0 = -0\n"},
        commandcase{"render_diverging", {"--render", "a.png", "--set", "gain=1e6"}, nullptr, 1,
                    "Run-time error in step 5: floating-point overflow"},
        commandcase{"export_diverging", {"--export", "a.csv", "--set", "gain=1e6"}, nullptr, 1,
                    "Run-time error in step 5: floating-point overflow"},
        commandcase{"analyse_diverging", {"--analyse", "--set", "gain=1e6"}, nullptr, 1,
                    "Run-time error in step 5: floating-point overflow"},
        commandcase{"analyse_settling", {"--analyse", "--steps", "20000", "--set", "w11=0.1,w22=0.1,w33=0.1"}, nullptr,
                    0, "yes, it settles on a fixed point"},
        commandcase{"analyse_from_a_start", {"--analyse", "--steps", "20000", "--set", "x0=0.25"}, nullptr, 0,
                    "from (0.25, 0, 0) (the first 10000 left out)"},
        commandcase{"analyse_json_tells_the_map", {"--analyse", "--json", "--steps", "20000", "--set", "mix=0.4"},
                    nullptr, 0,
                    ",\"map\":{\"w11\":0.9990005497,\"w12\":0.0009994501,\"w13\":4.238e-07,\"w21\":9.95856e-05,"
                    "\"w22\":0.9998996954,\"w23\":-0.000847844,\"w31\":0.0008475049,\"w32\":0.0008482678,"
                    "\"w33\":0.9997318963,\"gain\":0.85,\"mix\":0.4,\"zshift\":-0.1,\"steepness\":10,\"x0\":0,"
                    "\"y0\":0,\"z0\":0}}\n"},
        commandcase{"skip_alone", {"--skip", "5"}, nullptr, 2, "--skip goes with --render"},
        commandcase{"skip_beyond_the_steps", {"--render", "a.png", "--steps", "100", "--skip", "101"}, nullptr, 2,
                    "--skip takes a whole number from 0 to 100, the steps, not '101'"},
        commandcase{"size_too_small", {"--render", "a.png", "--size", "15x100"}, nullptr, 2,
                    "--size takes WIDTHxHEIGHT, each a whole number of pixels from 16 to 65535, not '15x100'"},
        commandcase{"size_too_large", {"--render", "a.png", "--size", "100x65536"}, nullptr, 2, "not '100x65536'"},
        commandcase{"size_of_one_side", {"--render", "a.png", "--size", "100"}, nullptr, 2, "--size takes WIDTHxHEIGHT"},
        commandcase{"size_with_a_space", {"--render", "a.png", "--size", "100 x100"}, nullptr, 2, "--size takes"},
        commandcase{"scale_below_sixteen_pixels", {"--render", "a.png", "--scale", "0.001"}, nullptr, 2,
                    "--scale 0.001 makes a picture of 1 x 1 pixels; it takes at least 0.0149, for 16 pixels each way"},
        commandcase{"fit_and_scale", {"--render", "a.png", "--fit", "--scale", "2"}, nullptr, 2,
                    "--fit chooses the scale itself; give --fit or --scale, not both"},
        commandcase{"plain_without_render", {"--plain"}, nullptr, 2, "--plain goes with --render"},
        commandcase{"stereo_unknown", {"--render", "a.png", "--stereo", "red-green"}, nullptr, 2,
                    "--stereo takes anaglyph, side-by-side or cross, not 'red-green'"},
        commandcase{"stereo_in_the_explorer", {"--explore", "--stereo", "cross"}, nullptr, 2,
                    "the explorer shows --stereo anaglyph only, not cross"},
        commandcase{"eye_angle_alone", {"--render", "a.png", "--eye-angle", "3"}, nullptr, 2,
                    "--eye-angle goes with --stereo"},
        commandcase{"eye_angle_zero", {"--render", "a.png", "--stereo", "cross", "--eye-angle", "0"}, nullptr, 2,
                    "--eye-angle takes a number of degrees above 0 and at most 45, not '0'"},
        commandcase{"eye_angle_too_wide", {"--render", "a.png", "--stereo", "cross", "--eye-angle", "46"}, nullptr, 2,
                    "not '46'"},
        commandcase{"stereo_in_strips", {"--render", "a.png", "--stereo", "anaglyph", "--strips", "2"}, nullptr, 2,
                    "--strips does not go with --stereo, whose picture is made whole"},
        commandcase{"anaglyph_transparent", {"--render", "a.png", "--stereo", "anaglyph", "--background",
                    "transparent"}, nullptr, 2, "--background transparent does not go with --stereo anaglyph"},
        commandcase{"stereo_too_wide", {"--render", "a.png", "--stereo", "side-by-side", "--size", "40000x100"},
                    nullptr, 2, "--stereo side-by-side makes a picture 80000 pixels wide, and 65535 is the most"},
        commandcase{"colours_unknown", {"--render", "a.png", "--density", "--colours", "pink"}, nullptr, 2,
                    "--colours takes one of ember, fire, ice, grey, viridis, magma, inferno, twilight, not 'pink'"},
        commandcase{"shade_unknown", {"--render", "a.png", "--density", "--shade", "cubic"}, nullptr, 2,
                    "--shade takes one of log, linear, sqrt, eqhist, not 'cubic'"},
        commandcase{"gamma_too_small", {"--render", "a.png", "--density", "--gamma", "0.05"}, nullptr, 2,
                    "--gamma takes a number from 0.1 to 10, not '0.05'"},
        commandcase{"gamma_not_finite", {"--render", "a.png", "--density", "--gamma", "nan"}, nullptr, 2,
                    "--gamma takes a number"},
        commandcase{"gamma_without_density", {"--render", "a.png", "--gamma", "2"}, nullptr, 2,
                    "--gamma goes with --density"},
        commandcase{"supersample_too_large", {"--render", "a.png", "--supersample", "9"}, nullptr, 2,
                    "--supersample takes a whole number from 1 to 8, not '9'"},
        commandcase{"supersample_of_none", {"--render", "a.png", "--supersample", "0"}, nullptr, 2,
                    "--supersample takes a whole number from 1 to 8, not '0'"},
        commandcase{"supersample_without_render", {"--explore", "--supersample", "2"}, nullptr, 2,
                    "--supersample goes with --render"},
        commandcase{"supersample_of_means", {"--render", "a.png", "--density", "--colour-by", "time", "--supersample", "2"},
                    nullptr, 2, "--supersample acts on counts of visits; --colour-by time colours by their mean"},
        commandcase{"supersample_transparent", {"--render", "a.png", "--background", "transparent", "--supersample", "2"},
                    nullptr, 2, "--supersample blends the orbit over an opaque background, not transparent"},
        commandcase{"smooth_without_density", {"--render", "a.png", "--smooth", "4"}, nullptr, 2,
                    "--smooth goes with --density"},
        commandcase{"smooth_too_wide", {"--render", "a.png", "--density", "--smooth", "33"}, nullptr, 2,
                    "--smooth takes a whole number of pixels from 0 to 32, not '33'"},
        commandcase{"smooth_of_means", {"--render", "a.png", "--density", "--colour-by", "depth", "--smooth", "2"},
                    nullptr, 2, "--smooth acts on counts of visits; --colour-by depth colours by their mean"},
        commandcase{"size_with_export", {"--export", "a.csv", "--size", "100x100"}, nullptr, 2,
                    "--size goes with --render"},
        commandcase{"format_of_a_missing_plugin", {"--render", "a.tif"}, nullptr, 2,
                    "this machine's Qt cannot write TIF pictures; Debian's qt6-image-formats-plugins adds them"},
        commandcase{"format_asked_of_a_missing_plugin", {"--render", "a.png", "--format", "webp"}, nullptr, 2,
                    "this machine's Qt cannot write WEBP pictures"},
        commandcase{"background_transparent_in_jpeg", {"--render", "a.jpg", "--background", "transparent"}, nullptr, 2,
                    "--background transparent needs a format that keeps transparency: png, not jpg"},
        commandcase{"background_not_a_colour", {"--render", "a.png", "--background", "sky"}, nullptr, 2,
                    "--background takes #rrggbb, the name of a colour, or transparent, not 'sky'"},
        commandcase{"background_half_transparent", {"--render", "a.png", "--background", "#80ff0000"}, nullptr, 2,
                    "--background takes #rrggbb"},
        commandcase{"colour_by_unknown", {"--render", "a.png", "--density", "--colour-by", "speed"}, nullptr, 2,
                    "--colour-by takes depth or time, not 'speed'"},
        commandcase{"colour_by_with_shade", {"--render", "a.png", "--density", "--colour-by", "time", "--shade", "log"},
                    nullptr, 2, "--shade acts on counts of visits; --colour-by time colours by their mean"},
        commandcase{"colour_by_without_density", {"--render", "a.png", "--colour-by", "time"}, nullptr, 2,
                    "--colour-by goes with --density"},
        commandcase{"depth_unknown", {"--render", "a.png", "--density", "--depth", "12"}, nullptr, 2,
                    "--depth takes 8 or 16, not '12'"},
        commandcase{"depth_sixteen_in_bmp", {"--render", "a.bmp", "--density", "--depth", "16"}, nullptr, 2,
                    "--depth 16 needs a format of 16 bits a channel: png, not bmp"},
        commandcase{"depth_without_density", {"--render", "a.png", "--depth", "16"}, nullptr, 2,
                    "--depth goes with --density"},
        commandcase{"strips_none", {"--render", "a.png", "--strips", "0"}, nullptr, 2,
                    "--strips takes a whole number from 1 to 1080, the picture's rows, not '0'"},
        commandcase{"strips_beyond_the_rows", {"--render", "a.png", "--size", "100x50", "--strips", "51"}, nullptr, 2,
                    "--strips takes a whole number from 1 to 50, the picture's rows, not '51'"},
        commandcase{"strips_in_bmp", {"--render", "a.bmp", "--strips", "2"}, nullptr, 2,
                    "--strips writes PNG only, not bmp"},
        commandcase{"recipe_of_no_file", {"--render", "a.png", "--recipe", "none.png"}, nullptr, 2,
                    "cannot read the recipe of none.png: No such file or directory"},
        commandcase{"recipe_without_a_name", {"--render", "a.png", "--recipe"}, nullptr, 2,
                    "--recipe needs the name of a picture that orbitplot made"},
        commandcase{"icon_of_a_larger_size", {"--render", "a.ico", "--size", "300x200"}, nullptr, 2,
                    "ICO holds pictures of at most 256 x 256 pixels, and this one is 300 x 200"},
        commandcase{"jpeg_too_wide", {"--render", "a.jpg", "--size", "65501x16"}, nullptr, 2,
                    "JPEG holds pictures of at most 65500 pixels each way, and this one is 65501 x 16"},
        commandcase{"jpeg_too_tall", {"--render", "a.png", "--format", "jpeg", "--size", "16x65535"}, nullptr, 2,
                    "JPEG holds pictures of at most 65500 pixels each way, and this one is 16 x 65535"},
        commandcase{"skip_all_the_steps", {"--analyse", "--steps", "100", "--skip", "100"}, nullptr, 2,
                    "--skip takes a whole number from 0 to 99, one less than the steps, not '100'"},
        commandcase{"skip_negative", {"--export", "a.csv", "--skip=-1"}, nullptr, 2, "--skip takes a whole number"},
        commandcase{"fewer_steps_than_skipped", {"--analyse", "--steps", "5000"}, nullptr, 2,
                    "--steps 5000 leaves nothing after the 10000 steps that are left out unless --skip says fewer"},
        commandcase{"density_with_analyse", {"--analyse", "--density"}, nullptr, 2, "--density goes with --render"},
        commandcase{"scale_with_export", {"--export", "a.csv", "--scale", "2"}, nullptr, 2,
                    "--scale goes with --render"},
        commandcase{"format_with_analyse", {"--analyse", "--format", "csv"}, nullptr, 2, "--format goes with --render"},
        commandcase{"export_unknown_suffix", {"--export", "a.txt"}, nullptr, 2,
                    "cannot tell a data format by the name 'a.txt'; name the file with one of the suffixes csv, npy, "
                    "bin, or give --format"},
        commandcase{"export_image_format", {"--export", "a.csv", "--format", "png"}, nullptr, 2,
                    "--format with --export takes one of csv, npy, bin, not 'png'"},
        commandcase{"export_without_a_file", {"--export", ""}, nullptr, 2, "--export needs a file name"},
        commandcase{"export_colour_by_into_rows", {"--export", "a.npy", "--colour-by", "depth"}, nullptr, 2,
                    "--colour-by with --export goes with a .ply file"},
        commandcase{"export_colours_alone", {"--export", "a.ply", "--colours", "magma"}, nullptr, 2,
                    "--colours with --export goes with --colour-by"},
        commandcase{"export_colour_by_unknown", {"--export", "a.ply", "--colour-by", "mass"}, nullptr, 2,
                    "--colour-by takes depth or time, not 'mass'"},
        commandcase{"export_colours_missing_palette",
                    {"--export", "a.ply", "--colour-by", "time", "--colours", "none.gpl"}, nullptr, 2,
                    "--colours: the palette 'none.gpl' cannot be read: No such file or directory"},
        commandcase{"export_vtk_too_many_points", {"--export", "a.vtk", "--steps", "2000000000", "--skip", "0"},
                    nullptr, 2, "--export to .vtk holds at most 1073741823 points, not the 2000000000 after --skip"},
        commandcase{"colour_by_with_analyse", {"--analyse", "--colour-by", "time"}, nullptr, 2,
                    "--colour-by goes with --render, --explore or --export"},
        commandcase{"export_and_analyse_both_to_standard_output", {"--export", "-", "--analyse"}, nullptr, 2,
                    "--export - and --analyse would both write standard output"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The plainest use: no option but the file. It fixes the default size, the silence on both
// streams, and that no temporary file stays beside the picture.
TEST(RenderCommand, WritesThePictureAndNothingOnStderr)
{
    QTemporaryDir dir;
    const outcome o = run({QStringLiteral("--render"), dir.filePath("orbit.png")});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    EXPECT_TRUE(o.out.isEmpty());
    const QImage picture(dir.filePath("orbit.png"));
    EXPECT_EQ(picture.size(), geometry::renderframe);
    EXPECT_EQ(entries(dir.path()), QStringList{"orbit.png"});
}

// On a system without fonts the picture is made as anywhere else: its
// "end" is drawn from letters the program carries, and nothing is said.
TEST(RenderCommand, WithoutAnyFontDrawsThePictureAsAnywhere)
{
    QTemporaryDir dir;
    // writenofontsconfig gives the name of a font configuration, or an empty string where it could
    // not be written; without one, the second render would see the machine's own fonts and the
    // test would prove nothing.
    const QString fontless = writenofontsconfig(dir);
    ASSERT_FALSE(fontless.isEmpty());
    // The yardstick is the same picture rendered with the machine's usual font configuration.
    // Equal images mean that the letters do not depend on which fonts are installed.
    ASSERT_EQ(run({QStringLiteral("--render"), dir.filePath("fonts.png")}).status, 0);
    QProcessEnvironment env = plainenvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), fontless);
    const outcome o = run({QStringLiteral("--render"), dir.filePath("orbit.png")}, {}, env);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, QString());
    const QImage picture(dir.filePath("orbit.png"));
    EXPECT_EQ(picture.size(), geometry::renderframe);
    EXPECT_EQ(picture, QImage(dir.filePath("fonts.png")));
}

// The picture in each format that Qt offers here, by its suffix; the
// lossless ones hold exactly the pixels of the PNG.
TEST(RenderCommand, WritesTheFormatTheSuffixAsksFor)
{
    QTemporaryDir dir;
    ASSERT_EQ(run({QStringLiteral("--render"), dir.filePath("orbit.png")}).status, 0);
    // QImage compares equal only for images of the same format, and each reader chooses its own.
    // Both sides are therefore brought to RGB32 before they are compared, here and in the tests
    // below.
    const QImage png = QImage(dir.filePath("orbit.png")).convertToFormat(QImage::Format_RGB32);

    // A format by its suffix, the bytes its file begins with, and whether the pixels must survive
    // unchanged. For a lossy format just the size is compared.
    struct formatcase {
        const char* suffix;
        QByteArray magic;
        bool lossless;
    };
    const QList<QByteArray> offered = QImageWriter::supportedImageFormats();
    // The capital PNG shows that the suffix is understood in either case. Qt lists its formats in
    // small letters, hence the toLower() before the lookup.
    for (const formatcase& f : {formatcase{"bmp", "BM", true}, formatcase{"ppm", "P6", true},
                                formatcase{"jpg", "\xff\xd8\xff", false}, formatcase{"PNG", "\x89PNG", true}}) {
        // The test asks its own Qt which writers there are, and passes over a format that is not
        // offered instead of failing on it.
        if (!offered.contains(QByteArray(f.suffix).toLower())) {
            std::printf("no writer for %s here\n", f.suffix);
            continue;
        }
        const QString path = dir.filePath(QStringLiteral("orbit.") + QString::fromLatin1(f.suffix));
        ASSERT_EQ(run({QStringLiteral("--render"), path}).status, 0) << f.suffix;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The first bytes are checked before Qt decodes the file, since QImage looks at the
        // content and would also open a PNG that bears the name orbit.bmp.
        EXPECT_TRUE(file.read(8).startsWith(f.magic)) << f.suffix;
        const QImage read = QImage(path).convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(read.size(), png.size()) << f.suffix;
        if (f.lossless) {
            EXPECT_EQ(read, png) << f.suffix;
        }
    }
}

TEST(RenderCommand, WritesToStandardOutputInTheFormatAskedFor)
{
    QTemporaryDir dir;
    ASSERT_EQ(run({QStringLiteral("--render"), dir.filePath("orbit.png")}).status, 0);
    const QImage png(dir.filePath("orbit.png"));

    // The program runs inside the folder, so that a file literally named "-" would be found by the
    // last check, which expects nothing but orbit.png.
    const outcome plain = run({QStringLiteral("--render"), QStringLiteral("-")}, dir.path());
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, QString());
    EXPECT_TRUE(plain.out.startsWith("\x89PNG\r\n\x1a\n"));
    // Decoded from memory and compared with the file's picture: a text conversion or a stray
    // message in the stream would spoil the decoding.
    EXPECT_EQ(QImage::fromData(plain.out), png);

    const outcome bmp = run({QStringLiteral("--render"), QStringLiteral("-"), QStringLiteral("--format"),
                             QStringLiteral("bmp")}, dir.path());
    EXPECT_EQ(bmp.status, 0);
    EXPECT_TRUE(bmp.out.startsWith("BM"));
    EXPECT_EQ(QImage::fromData(bmp.out).convertToFormat(QImage::Format_RGB32),
              png.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(entries(dir.path()), QStringList{"orbit.png"}) << "nothing named - was written";
}

TEST(RenderCommand, AClosedStandardOutputIsAnError)
{
    // The reader at the other end goes away without reading.
    QProcess shell;
    shell.setProcessEnvironment(plainenvironment());
    // bash gives the first argument after the script to it as $0, which spares the path from being
    // quoted inside the script. `true` exits without reading, which breaks the pipe. The
    // pipeline's own status would be that of `true`, so PIPESTATUS[0] is used to pass on
    // orbitplot's.
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("\"$0\" --render - | true; exit ${PIPESTATUS[0]}"),
                                         QStringLiteral(ORBITPLOT_BINARY)});
    ASSERT_TRUE(shell.waitForFinished(180000));
    // Death by SIGPIPE would be told by bash as 128 + 13 = 141. A status of 1 shows that the
    // program met the failed write itself and could say why.
    EXPECT_EQ(shell.exitCode(), 1) << "not reported, or died of SIGPIPE";
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    EXPECT_TRUE(err.contains("cannot write standard output: Broken pipe")) << err.toStdString();
}

// A pipe named on the command line is written into, and stays a pipe.
TEST(RenderCommand, WritesIntoANamedPipe)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a named pipe to write waits until somebody opens it to read, so the reader needs a
    // thread of its own while run() blocks this one. `received` is written in that thread and read
    // here only after wait(), which is what orders the two.
    QThread* reader = QThread::create([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    reader->start();
    const outcome o = run({QStringLiteral("--render"), fifo});
    reader->wait();
    delete reader;
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_TRUE(received.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(received).size(), geometry::renderframe);
    // A regular file is commonly written under another name and then renamed into place. Done to a
    // pipe, that would put an ordinary file where the pipe was, so the type of the entry is looked
    // at afterwards.
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";
    EXPECT_EQ(entries(dir.path()), QStringList{"pipe"});
}

// A device that is always full, made in a folder of the test's own: the
// write fails, says why, and the device stays.
TEST(RenderCommand, AFullDeviceIsAnErrorAndStaysADevice)
{
    // mknod for a device needs privileges an ordinary user does not have; elsewhere the case is
    // skipped.
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node takes root";
    QTemporaryDir dir;
    const QString full = dir.filePath("full");
    // Character device 1, 7 is Linux's "full" device, on which every write fails with ENOSPC.
    // Since the test runs as root, a node in the temporary folder is used: a program that replaced
    // its target would then damage this one and not the machine's /dev/full.
    ASSERT_EQ(mknod(QFile::encodeName(full).constData(), S_IFCHR | 0600, makedev(1, 7)), 0);
    const outcome o = run({QStringLiteral("--render"), full});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.contains("No space left on device")) << o.err.toStdString();
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(full).constData(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced";
    EXPECT_EQ(entries(dir.path()), QStringList{"full"});
}

TEST(RenderCommand, AFileSizeLimitIsNamedAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    // The old content is the point of this test. A failed render must leave the earlier file as it
    // was, so four known bytes are put under the very name that the render will use.
    QFile kept(dir.filePath("orbit.png"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();
    // The limit is set in a shell because it is inherited over exec. `exec` then puts orbitplot in
    // the shell's place, so that the exit status is its own. 20 blocks of 512 bytes are 10240
    // bytes.
    QProcess shell;
    shell.setProcessEnvironment(plainenvironment());
    shell.setWorkingDirectory(dir.path());
    // 20 blocks of 512 bytes: far less than the picture.
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -f 20; exec \"$0\" --render orbit.png"),
                                            QStringLiteral(ORBITPLOT_BINARY)});
    ASSERT_TRUE(shell.waitForFinished(180000));
    EXPECT_EQ(shell.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    EXPECT_TRUE(err.contains("File too large")) << err.toStdString();
    // One entry, and still the old four bytes in it: neither the partial picture nor a temporary
    // name is left, and the old file was not cut short before the new one was complete.
    EXPECT_EQ(entries(dir.path()), QStringList{"orbit.png"});
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
}

// The largest picture needs more memory than the program may have here.
// A BMP is drawn whole: beyond the memory, it cannot be had at all. (A
// PNG that large is drawn in strips.)
TEST(RenderCommand, APictureLargerThanTheMemoryIsAClearError)
{
#ifdef ORBITPLOT_SANITIZE
    GTEST_SKIP() << "the sanitizers reserve more address space than any limit would leave";
#endif
    QTemporaryDir dir;
    QProcess shell;
    shell.setProcessEnvironment(plainenvironment());
    shell.setWorkingDirectory(dir.path());
    // Scale 8 makes 12160 x 8640 pixels, about 105 million. At 4 bytes each the pixels alone take
    // some 420 million bytes, and with the counts of a density picture beside them they go beyond
    // the limit of 600000 KiB, about 614 million bytes. The limit is on address space, so the
    // allocation itself fails and the program can report it.
    shell.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), QStringLiteral("ulimit -v 600000; exec \"$0\" --render big.bmp --scale 8 --density"),
                 QStringLiteral(ORBITPLOT_BINARY)});
    ASSERT_TRUE(shell.waitForFinished(180000));
    // Checked before the status, because a program killed by a signal has no meaningful exit code.
    EXPECT_EQ(shell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(shell.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    EXPECT_TRUE(err.contains("orbitplot: Run-time error: not enough memory")) << err.toStdString();
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_EQ(entries(dir.path()), QStringList());
}

// The pixels that the orbit's colour covers, away from "end".
std::set<std::pair<int, int>> orbitpixels(const QImage& image, bool density)
{
    // Tells the orbit from everything else by colour. Without density the orbit has one exact red.
    // With density it may have any shade, so a pixel counts when it is none of the others: not the
    // black background, not the green of the axes, not the white of "end". The picture must
    // therefore be on black, and its colour map must not reach pure black or white.
    std::set<std::pair<int, int>> found;
    const QRgb axes = qRgb(50, 210, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const bool orbit = density ? p != qRgb(0, 0, 0) && p != axes && p != qRgb(255, 255, 255)
                                       : p == qRgb(250, 0, 0);
            if (orbit)
                found.emplace(x, y);
        }
    return found;
}

// Each picture is described twice: `options` is what the program is given, and the other fields
// are what the reference orbit is given. Both have to say the same. With "--steps 60000 --skip
// 30000", for example, `steps` is 60000 and `skip` 30000, and a case that changes only one side
// fails.
struct picturecase {
    const char* name;
    QStringList options;
    long steps;
    reference::view view;
    double scale;
    bool density;
    long skip = 0;
    QSize size{};       // empty: the window's frame at the scale
    bool plain = false; // no axes, no "end": every pixel counts
    QPoint pan{};       // the orbit moved from its place, in pixels
    friend void PrintTo(const picturecase& c, std::ostream* os) { *os << c.name; }
};

class Picture : public testing::TestWithParam<picturecase> {};

// Each option draws the points that the orbit written out once more puts
// there, and only those.
TEST_P(Picture, HoldsThePixelsOfTheReferenceOrbit)
{
    const picturecase& c = GetParam();
    QTemporaryDir dir;
    const outcome o = run(QStringList{QStringLiteral("--render"), dir.filePath("p.png")} + c.options);
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.err, QString());
    const QImage picture = QImage(dir.filePath("p.png")).convertToFormat(QImage::Format_RGB32);
    // The size of the window's frame at the scale, rounded down and at least one pixel each way.
    // At scale 1.5 it is 2280 x 1620. Without --size this is the picture's size; with it, it still
    // sets where the orbit lies.
    const QSize window(std::max(1, int(std::floor(geometry::renderframe.width() * c.scale))),
                       std::max(1, int(std::floor(geometry::renderframe.height() * c.scale))));
    const QSize frame = c.size.isEmpty() ? window : c.size;
    ASSERT_EQ(picture.size(), frame);
    // The window's frame at the centre of another size.
    const auto [left, top] = reference::frameorigin(c.scale);
    // The pixel on which twips (0, 0) fall. At scale 1 a frame of 2001 x 900 gives x = (2001 -
    // 1520) / 2 = 240, by integer division, and y = 40 + (900 - 1080) / 2 = -50. A negative origin
    // is fine: it means that the frame's upper part is cut off. The same origin places the
    // rectangle around "end" below.
    const std::pair<int, int> origin{left + (frame.width() - window.width()) / 2 + c.pan.x(),
                                     top + (frame.height() - window.height()) / 2 + c.pan.y()};

    // "end" and its dot, drawn last, may cover a few of the orbit's pixels.
    const QRect end = c.plain ? QRect()
                              : QRect(int(std::floor(200 * c.scale / 15)) + origin.first,
                                      int(std::floor(7000 * c.scale / 15)) + origin.second, int(std::ceil(30 * c.scale)),
                                      int(std::ceil(20 * c.scale)));
    // The map also holds points that fall outside the picture, as the reference knows nothing of
    // its size. They are clipped in the loop below, not here.
    const auto expected = reference::visits(c.steps, c.view, c.scale, c.skip, origin);
    std::set<std::pair<int, int>> inside;
    for (const auto& [pixel, count] : expected)
        if (QRect(QPoint(0, 0), frame).contains(pixel.first, pixel.second) && !end.contains(pixel.first, pixel.second))
            inside.insert(pixel);
    // The area of "end" is taken out of both sets, the expected and the drawn, because text over
    // the orbit would otherwise look like missing pixels there.
    std::set<std::pair<int, int>> drawn;
    for (const auto& pixel : orbitpixels(picture, c.density))
        if (!end.contains(pixel.first, pixel.second))
            drawn.insert(pixel);
    // Keeps the comparison from passing on two empty sets, or on a handful of points, should a
    // case's view or pan move the orbit out of the picture.
    EXPECT_GT(inside.size(), 1000u);
    // Equality of sets works both ways: a point that was not drawn fails, and so does a red pixel
    // where the orbit never went.
    EXPECT_EQ(drawn, inside);
    if (c.plain) {
        // Nothing but the orbit on black.
        long others = 0;
        // orbitpixels() without density finds only the exact red, so a stray pixel of another
        // colour would escape the comparison above. Here any pixel that is not black has to belong
        // to the orbit.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                others += picture.pixel(x, y) != qRgb(0, 0, 0) && !inside.count({x, y});
        EXPECT_EQ(others, 0);
    }

    if (c.density) {
        // More visits are never darker; a single visit is plainly seen in
        // the default map.
        std::vector<std::pair<long, int>> brightness;
        // Each pixel gives a pair of its visits and its brightness, the sum of the three channels.
        // `inside` holds only keys of `expected`, so at() finds every one of them.
        for (const auto& pixel : inside) {
            const QRgb p = picture.pixel(pixel.first, pixel.second);
            brightness.emplace_back(expected.at(pixel), qRed(p) + qGreen(p) + qBlue(p));
            // Holds for the default colours, whose faintest shade already has a strong red. Cases
            // that choose another map are left out of this check, as their lowest shade may have
            // little red in it.
            if (expected.at(pixel) == 1 && !c.options.contains("--colours")) {
                EXPECT_GE(qRed(p), 200);
            }
        }
        // Pairs sort by visits first and by brightness among equal visits. Going through
        // neighbours is then enough: a pixel darker than one with fewer visits breaks the order
        // somewhere along the way.
        std::sort(brightness.begin(), brightness.end());
        for (size_t i = 1; i < brightness.size(); ++i)
            ASSERT_LE(brightness[i - 1].second, brightness[i].second) << brightness[i].first << " visits";
        // A picture of one single shade would pass the loop above, so the most visited pixel must
        // also be truly brighter than the least visited.
        EXPECT_GT(brightness.back().second, brightness.front().second) << "the shading shows nothing";
    }
}

// The last case goes to scale 11, which is beyond the usual limit of 8 and accepted because --size
// is given. The frame at that scale is 16720 x 11880, so a picture of 900 x 700 has its origin at
// x = (900 - 16720) / 2 - 3000 = -10910 and y = 440 + (700 - 11880) / 2 - 1500 = -6650. It shows a
// small piece of the orbit, which is why the case takes 300000 steps: more than 1000 pixels must
// still be hit.
INSTANTIATE_TEST_SUITE_P(
    Options, Picture,
    testing::Values(picturecase{"steps", {"--steps", "30000"}, 30000, {}, 1, false},
                    picturecase{"view", {"--steps", "20000", "--view", "30,-45,12.5"}, 20000, {30, -45, 12.5}, 1, false},
                    picturecase{"scale_two", {"--steps", "20000", "--scale", "2"}, 20000, {}, 2, false},
                    picturecase{"scale_fractional", {"--steps", "20000", "--scale", "0.7", "--view", "0,90,0"}, 20000,
                                {0, 90, 0}, 0.7, false},
                    picturecase{"density", {"--steps", "200000", "--density"}, 200000, {}, 1, true},
                    picturecase{"density_scaled_view", {"--steps", "100000", "--density", "--scale", "1.5", "--view", "10,20,30"},
                                100000, {10, 20, 30}, 1.5, true},
                    picturecase{"skip", {"--steps", "60000", "--skip", "30000"}, 60000, {}, 1, false, 30000},
                    picturecase{"plain", {"--steps", "40000", "--plain", "--view", "0,0,90"}, 40000, {0, 0, 90}, 1, false,
                                0, {}, true},
                    picturecase{"size_wider", {"--steps", "40000", "--size", "2001x900"}, 40000, {}, 1, false, 0,
                                {2001, 900}},
                    picturecase{"density_grey_eqhist",
                                {"--steps", "100000", "--density", "--colours", "grey", "--shade", "eqhist", "--gamma",
                                 "1.5"},
                                100000, {}, 1, true},
                    picturecase{"density_viridis_sqrt_plain",
                                {"--steps", "100000", "--density", "--colours", "viridis", "--shade", "sqrt", "--plain"},
                                100000, {}, 1, true, 0, {}, true},
                    picturecase{"size_smaller_scaled_density_plain",
                                {"--steps", "100000", "--size", "640x480", "--scale", "0.5", "--density", "--plain",
                                 "--skip", "10000"},
                                100000, {}, 0.5, true, 10000, {640, 480}, true},
                    picturecase{"panned_beyond_the_frames_scale",
                                {"--steps", "300000", "--size", "900x700", "--scale", "11", "--pan", "-3000,-1500",
                                 "--plain"},
                                300000, {}, 11, false, 0, {900, 700}, true, {-3000, -1500}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// --fit: the orbit's pixels fill the picture but for a margin of 2% on the
// side that bounds them, with equal room either side the other way, and
// they are the reference orbit's at the scale and place that says.
TEST(RenderCommand, FitFillsThePictureWithTheOrbit)
{
    // One wide and one tall picture. The first is also turned about all three axes, so that the
    // fit cannot rest on bounds that hold for the unturned orbit alone.
    for (const auto& [size, angles] : {std::pair{QSize(1520, 1080), reference::view{30, 40, 50}},
                                       std::pair{QSize(400, 900), reference::view{0, 0, 0}}}) {
        QTemporaryDir dir;
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const outcome o = run({"--render", dir.filePath("fit.png"), "--fit", "--plain", "--steps", "50000", "--skip",
                               "5000", "--size", name, "--view",
                               QStringLiteral("%1,%2,%3").arg(angles.theta).arg(angles.phi).arg(angles.rho)});
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
        const QImage picture = QImage(dir.filePath("fit.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), size);
        // --plain leaves no axes and no text, so the red pixels found here are the whole drawing
        // and their bounds are those of the orbit.
        const auto pixels = orbitpixels(picture, false);
        ASSERT_FALSE(pixels.empty());
        // The bounds start inside out, the least at the largest value and the other way round, so
        // the first pixel sets all four.
        int left = size.width(), right = -1, top = size.height(), bottom = -1;
        for (const auto& [x, y] : pixels) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
        }
        // The bounds include both end pixels, hence the + 1. A margin of 2% on either side leaves
        // 96%, and the larger of the two shares must meet it. The tolerance of 0.005 is two pixels
        // of 400, for the rounding to whole pixels at both ends.
        const double spanx = (right - left + 1) / double(size.width());
        const double spany = (bottom - top + 1) / double(size.height());
        EXPECT_NEAR(std::max(spanx, spany), 0.96, 0.005) << name.toStdString();
        // `left` is the free room before the orbit and width - 1 - right the room after it. They
        // may differ by two pixels, again because of rounding.
        EXPECT_LE(std::abs(left - (size.width() - 1 - right)), 2) << name.toStdString();
        EXPECT_LE(std::abs(top - (size.height() - 1 - bottom)), 2) << name.toStdString();

        // The reference orbit's points at that scale and place: the
        // bounds of its points in twips, 96% of the picture across the
        // side they fill, their middle at its middle.
        float bx0 = 1e30f, bx1 = -1e30f, by0 = 1e30f, by1 = -1e30f;
        long step = 0;
        reference::walk(50000, angles, [&](double, double, double, float sx, float sy) {
            // The skipped steps must not take part in the bounds. The orbit starts at the origin,
            // and its way from there would otherwise widen the box and make the scale smaller than
            // the program's.
            if (++step <= 5000)
                return;
            bx0 = std::min(bx0, sx), bx1 = std::max(bx1, sx), by0 = std::min(by0, sy), by1 = std::max(by1, sy);
        });
        // 15 twips make a pixel at scale 1. For a width of 1520 the orbit may fill 0.96 x 1520 x
        // 15 = 21888 twips, so a spread of 20000 twips would allow a scale of 1.0944. The height
        // gives a second limit, and the smaller one is taken so that the orbit fits both ways.
        const double scale = std::min(0.96 * size.width() * 15 / (double(bx1) - bx0),
                                      0.96 * size.height() * 15 / (double(by1) - by0));
        // Chosen so that the middle of the bounds lands on the middle of the picture. With the
        // middle at 12000 twips and scale 1, that is pixel 800 from twips 0, and in a width of
        // 1520 the origin becomes 760 - 800 = -40.
        const std::pair<int, int> origin{int(std::floor(size.width() / 2.0 - (double(bx0) + bx1) / 2 * scale / 15)),
                                         int(std::floor(size.height() / 2.0 - (double(by0) + by1) / 2 * scale / 15))};
        std::set<std::pair<int, int>> expected;
        for (const auto& [pixel, count] : reference::visits(50000, angles, scale, 5000, origin))
            expected.insert(pixel);
        // The checks above allow a pixel or two; this one allows none. It holds only if the
        // program comes to the same scale and the same origin as the formulas here.
        EXPECT_EQ(pixels, expected) << name.toStdString();
    }
}

// Writes a test's input file. The ASSERT_ macros return from the function they stand in, so a
// failure here is recorded but the calling test goes on; its later checks then fail for want of
// the file.
void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened gives empty bytes, and two such results compare equal. A caller
// that compares two files has to know first that both were written, as the tests do by checking
// the status of each run.
QByteArray bytesof(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every PNG says what made it and how; --recipe makes it again, byte for
// byte, and the options given beside it override the recipe's.
TEST(RenderCommand, TheRecipeInsideMakesThePictureAgain)
{
    // Each list is one way to make a picture, and together they take in the default, the scaled,
    // fitted, panned, coloured and stereo ones. Values such as 1e-3, 0.1 and 20.25 show that
    // numbers go into the recipe and come back without losing digits, since a small change in an
    // angle could move pixels.
    for (const QStringList& options :
         {QStringList{},
          QStringList{"--steps", "20000", "--scale", "0.5", "--view", "0.1,-45,1e-3"},
          QStringList{"--steps", "50000", "--skip", "100", "--density", "--colours", "viridis", "--shade", "sqrt",
                      "--gamma", "2", "--size", "300x200", "--fit", "--plain", "--view", "1.5,-2,0.25"},
          QStringList{"--steps", "5000", "--background", "transparent", "--plain"},
          QStringList{"--steps", "5000", "--background", "navy"},
          QStringList{"--steps", "5000", "--density", "--colour-by", "depth", "--view", "10,20,30"},
          QStringList{"--steps", "5000", "--density", "--depth", "16", "--shade", "eqhist"},
          QStringList{"--steps", "5000", "--size", "400x300", "--scale", "20.25", "--pan", "-2200,-900"},
          QStringList{"--steps", "5000", "--scale", "0.25", "--stereo", "anaglyph"},
          QStringList{"--steps", "5000", "--density", "--size", "200x100", "--fit", "--stereo", "cross", "--eye-angle",
                      "0.1"}}) {
        QTemporaryDir dir;
        const outcome first = run(QStringList{"--render", "first.png"} + options, dir.path());
        ASSERT_EQ(first.status, 0) << first.err.toStdString();
        // Only the file's name and the recipe are given. Whatever the first run was told has to
        // come out of first.png.
        const outcome again = run({"--render", "again.png", "--recipe", "first.png"}, dir.path());
        ASSERT_EQ(again.status, 0) << again.err.toStdString();
        // Comparing bytes and not pixels includes the text inside the file. The second picture
        // therefore carries the same recipe as the first, and could be used to make a third.
        EXPECT_EQ(bytesof(dir.filePath("again.png")), bytesof(dir.filePath("first.png"))) << options.join(' ').toStdString();
        QImageReader reader(dir.filePath("first.png"));
        EXPECT_EQ(reader.text("Software"), QStringLiteral("orbitplot 1.3.0"));
        EXPECT_TRUE(reader.text("orbitplot-recipe").startsWith("v1 --steps ")) << reader.text("orbitplot-recipe").toStdString();
    }

    QTemporaryDir dir;
    ASSERT_EQ(run({"--render", "scaled.png", "--steps", "3000", "--scale", "0.5", "--density"}, dir.path()).status, 0);
    // The recipe brings --scale 0.5, and the command line brings --fit. Given together on one line
    // these two are refused, as the fit chooses the scale itself, so the override has to drop the
    // recipe's scale and not merely add to it.
    const outcome overridden =
        run({"--render", "fitted.png", "--recipe", "scaled.png", "--steps", "2000", "--fit", "--size", "100x50"}, dir.path());
    ASSERT_EQ(overridden.status, 0) << overridden.err.toStdString();
    // The recipe of the new picture shows how the two were merged: steps, fit and size from the
    // line, density from the old recipe, and no --scale left. The rest are the defaults, written
    // out in full, so that the recipe does not depend on what the defaults are.
    EXPECT_EQ(QImageReader(dir.filePath("fitted.png")).text("orbitplot-recipe"),
              QStringLiteral("v1 --steps 2000 --skip 0 --view 0,0,0 --fit --size 100x50 --density --colours ember "
                             "--shade log --gamma 1"));
}

// What is not drawn on takes the background's colour, or becomes
// transparent, and all else stays as on black.
TEST(RenderCommand, TheBackgroundTakesItsColourOrTransparency)
{
    QTemporaryDir dir;
    // Shared by the three renders, so that the background is the one thing in which they differ.
    const QStringList picture{"--steps", "100000", "--density", "--size", "400x300", "--fit"};
    ASSERT_EQ(run(QStringList{"--render", "black.png"} + picture, dir.path()).status, 0);
    ASSERT_EQ(run(QStringList{"--render", "blue.png", "--background", "#102030"} + picture, dir.path()).status, 0);
    ASSERT_EQ(run(QStringList{"--render", "clear.png", "--background", "transparent"} + picture, dir.path()).status, 0);
    // In ARGB32 an opaque image has an alpha of 255 in every pixel, so the comparisons with `was`
    // below also require that the orbit's pixels in clear.png are fully opaque.
    const QImage black = QImage(dir.filePath("black.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage blue = QImage(dir.filePath("blue.png")).convertToFormat(QImage::Format_ARGB32);
    const QImage clear = QImage(dir.filePath("clear.png"));
    // Asked of the image as it was read, before the conversion below, which would give any image
    // an alpha channel.
    ASSERT_TRUE(clear.hasAlphaChannel());
    const QImage clearargb = clear.convertToFormat(QImage::Format_ARGB32);
    long background = 0;
    for (int y = 0; y < black.height(); ++y)
        for (int x = 0; x < black.width(); ++x) {
            const QRgb was = black.pixel(x, y);
            // Black in the first picture is taken to mean "not drawn on". #102030 is 16, 32, 48 in
            // decimal. For the transparent picture only the alpha is checked, since the colour
            // under a fully transparent pixel cannot be seen.
            if (was == qRgb(0, 0, 0)) {
                ++background;
                ASSERT_EQ(blue.pixel(x, y), qRgb(16, 32, 48)) << x << "," << y;
                ASSERT_EQ(qAlpha(clearargb.pixel(x, y)), 0) << x << "," << y;
            } else {
                ASSERT_EQ(blue.pixel(x, y), was) << x << "," << y;
                ASSERT_EQ(clearargb.pixel(x, y), was) << x << "," << y;
            }
        }
    // More than half of the 120000 pixels must be background, or the loop would have tested little
    // of what this is about.
    EXPECT_GT(background, 400 * 300 / 2);
}

// --colour-by: the pixels the orbit visits, each in the grey of the mean
// of its visits' depth (at view 0,0,0 the state's y, which the projection
// drops) or step, from the least mean's grey to the largest's.
TEST(RenderCommand, ColourByDepthAndTimeFollowTheMeans)
{
    for (const char* by : {"depth", "time"}) {
        QTemporaryDir dir;
        const outcome o = run({"--render", dir.filePath("by.png"), "--density", "--colour-by", by, "--colours", "grey",
                               "--plain", "--steps", "60000"});
        ASSERT_EQ(o.status, 0) << o.err.toStdString();
        const QImage picture = QImage(dir.filePath("by.png")).convertToFormat(QImage::Format_RGB32);
        // For each pixel, the sum of the value over its visits and the number of visits. The mean
        // can be formed only once the whole orbit has been walked.
        std::map<std::pair<int, int>, std::pair<double, long>> sums;
        long step = 0;
        // With all angles 0 each cosine is 1 and each sine 0, so in walk() y1 is z, z1 is y, and
        // the point comes from x and z alone. That leaves the state's y as the distance from the
        // viewer, which is why y is summed for "depth".
        reference::walk(60000, {}, [&](double, double y, double, float sx, float sy) {
            ++step;
            // The same step from twips to pixels as reference::visits() makes at scale 1: divide
            // by 15, round down, and move down by the 40 pixels that a render adds at the top.
            const std::pair<int, int> pixel{int(std::floor(double(sx) / 15)),
                                            int(std::floor(double(sy) / 15)) + geometry::renderoffset};
            if (!picture.rect().contains(pixel.first, pixel.second))
                return;
            auto& [sum, count] = sums[pixel];
            sum += std::string_view(by) == "depth" ? y : double(step);
            ++count;
        });
        std::vector<std::pair<double, int>> greys;
        for (const auto& [pixel, total] : sums)
            greys.emplace_back(total.first / total.second, qRed(picture.pixel(pixel.first, pixel.second)));
        ASSERT_GT(greys.size(), 1000u);
        // As many pixels in colour as pixels visited. The picture is plain, so nothing else could
        // have been drawn, and no shade of this grey map is pure black or white, which
        // orbitpixels() would leave out.
        EXPECT_EQ(long(orbitpixels(picture, true).size()), long(greys.size())) << by;
        // Sorted by the mean, and then neighbours are compared: a larger mean may share its grey
        // with a smaller one, as there are far fewer greys than means, but it may not have a
        // darker one.
        std::sort(greys.begin(), greys.end());
        for (std::size_t i = 1; i < greys.size(); ++i)
            ASSERT_LE(greys[i - 1].second, greys[i].second) << by << " at a mean of " << greys[i].first;
        // The least mean takes the first grey of the map and the largest the last. Were the range
        // taken from elsewhere, for instance from all visits and not from the means, one of the
        // ends would not be reached.
        EXPECT_EQ(greys.front().second, 80) << by;
        EXPECT_EQ(greys.back().second, 240) << by;
    }
}

// --depth 16: the same picture at 16 bits a channel, every shade at its
// very place in the map instead of the nearest of 250; all else, the
// background, the axes and "end", as at 8 bits.
TEST(RenderCommand, SixteenBitsKeepTheShadesPlaces)
{
    // Once by counts of visits and once by a mean, as the two give very different numbers of
    // distinct values to shade.
    for (const QStringList& options : {QStringList{"--density"}, QStringList{"--density", "--colour-by", "time",
                                                                           "--colours", "magma"}}) {
        QTemporaryDir dir;
        const QStringList picture = QStringList{"--steps", "300000"} + options;
        ASSERT_EQ(run(QStringList{"--render", "eight.png"} + picture, dir.path()).status, 0);
        ASSERT_EQ(run(QStringList{"--render", "sixteen.png", "--depth", "16"} + picture, dir.path()).status, 0);
        const QImage eight = QImage(dir.filePath("eight.png")).convertToFormat(QImage::Format_RGB32);
        const QImage sixteen(dir.filePath("sixteen.png"));
        // 64 bits a pixel are four channels of 16. A file that had fallen back to 8 bits would be
        // read with a smaller depth.
        ASSERT_EQ(sixteen.depth(), 64);
        ASSERT_EQ(sixteen.size(), eight.size());
        // Found in the 8-bit picture, where the colours of background, axes and text can be
        // compared exactly. The positions then serve for both pictures.
        const std::set<std::pair<int, int>> shaded = orbitpixels(eight, true);
        std::set<QRgba64> fine;
        std::set<QRgb> coarse;
        for (int y = 0; y < eight.height(); ++y)
            for (int x = 0; x < eight.width(); ++x) {
                // pixelColor() keeps all 16 bits of a channel; pixel() would bring them down to 8
                // and hide the very difference that is tested.
                const QRgba64 wide = sixteen.pixelColor(x, y).rgba64();
                const QRgb narrow = eight.pixel(x, y);
                if (!shaded.count({x, y})) {
                    // Multiplying by 257 carries 8 bits over to 16 exactly: 255 becomes 65535, the
                    // largest value, and 250 becomes 64250. The colours that are not shades must
                    // come out as precisely these values.
                    ASSERT_EQ(wide.red(), qRed(narrow) * 257) << x << "," << y;
                    ASSERT_EQ(wide.green(), qGreen(narrow) * 257) << x << "," << y;
                    continue;
                }
                // The distinct colours are gathered from the same pixels in both pictures, so that
                // the two numbers can be compared afterwards.
                fine.insert(wide);
                coarse.insert(narrow);
                // Within a shade or so of the 8-bit one.
                ASSERT_NEAR(wide.red() / 257.0, qRed(narrow), 4) << x << "," << y;
                ASSERT_NEAR(wide.green() / 257.0, qGreen(narrow), 4) << x << "," << y;
                ASSERT_NEAR(wide.blue() / 257.0, qBlue(narrow), 4) << x << "," << y;
            }
        // As many colours as places: the counts' distinct values, or the
        // means', which are nearly all distinct.
        EXPECT_GT(fine.size(), coarse.size()) << options.join(' ').toStdString();
        // Coloured by time, nearly every pixel has a mean of its own, so the finer picture must
        // hold more than the 250 shades that an 8-bit map offers. Counts of visits repeat a lot,
        // so no such number is asked of them.
        if (options.contains("time")) {
            EXPECT_GT(fine.size(), 250u);
        }
    }
}

// A picture drawn in strips is the picture drawn whole, byte for byte,
// however many strips; one too large to hold whole is drawn so by itself.
TEST(RenderCommand, StripsMakeThePictureDrawnWhole)
{
    // The lists hold what is hardest to keep the same across strips: eqhist needs the counts of
    // the whole picture before any row can be shaded, --fit needs the bounds of the whole orbit,
    // and the means of --colour-by need their least and largest. A strip that worked these out
    // from its own rows would show a different picture.
    for (const QStringList& options :
         {QStringList{"--steps", "100000"},
          QStringList{"--steps", "100000", "--density", "--shade", "eqhist", "--colours", "inferno"},
          QStringList{"--steps", "100000", "--density", "--colour-by", "time", "--depth", "16", "--fit", "--size",
                      "500x333", "--background", "transparent"},
          QStringList{"--steps", "100000", "--density", "--scale", "0.5", "--view", "20,30,40"}}) {
        QTemporaryDir dir;
        // Without --strips, at a size that can be held whole. one.png and four.png are both made
        // by the strip writer, so this is the file that ties them to the ordinary way.
        ASSERT_EQ(run(QStringList{"--render", "whole.png"} + options, dir.path()).status, 0);
        ASSERT_EQ(run(QStringList{"--render", "one.png", "--strips", "1"} + options, dir.path()).status, 0);
        const outcome four = run(QStringList{"--render", "four.png", "--strips", "4"} + options, dir.path());
        ASSERT_EQ(four.status, 0) << four.err.toStdString();
        EXPECT_EQ(four.err, QString());
        EXPECT_EQ(bytesof(dir.filePath("four.png")), bytesof(dir.filePath("one.png"))) << options.join(' ').toStdString();
        EXPECT_EQ(bytesof(dir.filePath("four.png")), bytesof(dir.filePath("whole.png")))
            << options.join(' ').toStdString();
        // Three files and nothing else, so whatever the strips may have set aside on their way is
        // gone.
        EXPECT_EQ(entries(dir.path()), (QStringList{"four.png", "one.png", "whole.png"}));
    }

    // Above 32 million pixels: in strips, as many as its memory needs,
    // and in the palette of its two colours.
    QTemporaryDir dir;
    // 8200 x 4100 are 33.6 million pixels, just above the limit at which the program turns to
    // strips by itself. --plain keeps the picture to two colours, the orbit's and the
    // background's.
    const QStringList large{"--size", "8200x4100", "--plain", "--steps", "20000"};
    const outcome drawn = run(QStringList{"--render", "large.png"} + large, dir.path());
    ASSERT_EQ(drawn.status, 0) << drawn.err.toStdString();
    // --strips 1 is asked for explicitly. Equal bytes mean that the number of strips chosen by the
    // program leaves no trace in the file.
    ASSERT_EQ(run(QStringList{"--render", "one.png", "--strips", "1"} + large, dir.path()).status, 0);
    EXPECT_EQ(bytesof(dir.filePath("large.png")), bytesof(dir.filePath("one.png")));
    EXPECT_EQ(QImageReader(dir.filePath("large.png")).size(), QSize(8200, 4100));
    // The header's bit depth and colour type: 1, palette.
    const QByteArray header = bytesof(dir.filePath("large.png")).left(26);
    // The signature takes 8 bytes, the first chunk's length and type 8 more, and width and height
    // another 8. The bit depth is therefore byte 24 and the colour type byte 25, the last of the
    // 26 taken here.
    ASSERT_EQ(header.size(), 26);
    EXPECT_EQ(int(header[24]), 1);
    EXPECT_EQ(int(header[25]), 3);
}

// A turntable's frame k is --render of that frame's view, byte for byte; a
// growing orbit's frame k is --render of its first steps, its last the
// whole picture; an animation split by --frame-range writes the files of
// the whole run; and a stream is its frames one after another.
TEST(Animation, FramesAreTheRendersOfTheirViewsAndSteps)
{
    QTemporaryDir dir;
    // Two axes are turned at once, each by its own amount, while phi has no --turn and must keep
    // its 20 degrees in all the frames.
    const outcome turned = run({"--render", "turn-%02d.png", "--frames", "8", "--turn", "theta:360", "--turn",
                                "rho:-90", "--steps", "30000", "--view", "10,20,30"},
                               dir.path());
    ASSERT_EQ(turned.status, 0) << turned.err.toStdString();
    EXPECT_EQ(turned.err, QString());
    // Frame k of 8 has made k/8 of the turn. Frame 1 is at theta 10 + 360/8 = 55 and rho 30 - 90/8
    // = 18.75, frame 4 at 190 and -15, and frame 8 at 370 and -60. The first frame is thus already
    // one step on, and the last completes the turn, so that a loop does not show the same view
    // twice. Angles go on past 360 and are not brought back, since the recipe in the file tells
    // them as they are.
    for (const auto& [k, view] : {std::pair{1, "55,20,18.75"}, std::pair{4, "190,20,-15"}, std::pair{8, "370,20,-60"}}) {
        ASSERT_EQ(run({"--render", "view.png", "--steps", "30000", "--view", view}, dir.path()).status, 0);
        EXPECT_EQ(bytesof(dir.filePath(QStringLiteral("turn-%1.png").arg(k, 2, 10, QLatin1Char('0')))),
                  bytesof(dir.filePath("view.png")))
            << "frame " << k;
    }

    // 50001 steps do not divide by 6, so the frames cannot all grow by a whole number of steps,
    // and the last one must still hold every step. The 1000 skipped steps are left out in each
    // frame and do not grow with it.
    const QStringList grow{"--frames", "6", "--grow", "--steps", "50001", "--density", "--skip", "1000"};
    ASSERT_EQ(run(QStringList{"--render", "grow-%d.png"} + grow, dir.path()).status, 0);
    // ceil(2 x 50001 / 6) steps in frame 2, and all in frame 6.
    for (const auto& [k, steps] : {std::pair{2, "16667"}, std::pair{6, "50001"}}) {
        ASSERT_EQ(run({"--render", "grown.png", "--steps", steps, "--density", "--skip", "1000"}, dir.path()).status, 0);
        EXPECT_EQ(bytesof(dir.filePath(QStringLiteral("grow-%1.png").arg(k))), bytesof(dir.filePath("grown.png")))
            << "frame " << k;
    }

    // Split over two machines, fitted as a whole: the files of one run.
    const QStringList fitted{"--frames", "6", "--turn", "phi:120", "--steps", "20000", "--fit", "--size", "300x200"};
    // The fit is taken over all 6 frames of the turn, so that the orbit does not change its size
    // on the way. A run that makes only frames 1 and 2 must still look at all 6, or its scale
    // would differ from that of the other part.
    ASSERT_EQ(run(QStringList{"--render", "whole-%d.png"} + fitted, dir.path()).status, 0);
    ASSERT_EQ(run(QStringList{"--render", "part-%d.png", "--frame-range", "1:2"} + fitted, dir.path()).status, 0);
    // The numbers in the names are those of the whole animation: this run writes part-3 to part-6
    // and does not begin again at 1. A number of threads is given to show that it changes nothing
    // in the files.
    ASSERT_EQ(run(QStringList{"--render", "part-%d.png", "--frame-range", "3:6", "--threads", "2"} + fitted,
                  dir.path())
                  .status,
              0);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(bytesof(dir.filePath(QStringLiteral("part-%1.png").arg(k))),
                  bytesof(dir.filePath(QStringLiteral("whole-%1.png").arg(k))))
            << "frame " << k;
    EXPECT_FALSE(QFile::exists(dir.filePath("whole-7.png")));

    // PPM frames can simply follow one another in a stream, and the format says nothing about how
    // a picture was made. The scale found by the fit can therefore not be read from the stream.
    const outcome streamed = run({"--render", "-", "--frames", "3", "--turn", "theta:30", "--steps", "5000", "--format",
                                  "ppm", "--size", "64x48", "--fit"},
                                 dir.path());
    ASSERT_EQ(streamed.status, 0) << streamed.err.toStdString();
    QByteArray frames;
    // The same animation as PNG files. Each of them has a recipe, and that is how the scale and
    // place of the common fit become known for a single frame.
    ASSERT_EQ(run({"--render", "s-%d.png", "--frames", "3", "--turn", "theta:30", "--steps", "5000", "--size", "64x48",
                   "--fit"},
                  dir.path())
                  .status,
              0);
    for (int k = 1; k <= 3; ++k) {
        // Fitting each frame by itself would give each another scale. The recipe gives the scale
        // of the animation, and with --format ppm the frame comes out in the form in which it
        // stands in the stream.
        const outcome one =
            run({"--render", "-", "--format", "ppm", "--recipe", QStringLiteral("s-%1.png").arg(k)}, dir.path());
        ASSERT_EQ(one.status, 0) << one.err.toStdString();
        frames += one.out;
    }
    EXPECT_EQ(streamed.out, frames);
}

// Supersampled or smoothed, the frames are still the renders of their
// views and steps.
TEST(Animation, FinerFramesAreTheRendersOfTheirViewsAndSteps)
{
    QTemporaryDir dir;
    // Frame 2 of 4 has made half of the 40 degrees, which is the view 20,0,0 rendered on its own
    // below.
    const QStringList turned{"--frames", "4", "--turn", "theta:40", "--steps", "30000", "--scale", "0.3",
                             "--supersample", "3"};
    ASSERT_EQ(run(QStringList{"--render", "turn-%d.png"} + turned, dir.path()).status, 0);
    ASSERT_EQ(run({"--render", "view.png", "--steps", "30000", "--scale", "0.3", "--supersample", "3", "--view", "20,0,0"},
                  dir.path())
                  .status,
              0);
    EXPECT_EQ(bytesof(dir.filePath("turn-2.png")), bytesof(dir.filePath("view.png")));
    // Frame 2 of 3 holds 40000 of the 60000 steps. Smoothing and supersampling act on the counts
    // of a frame, so they must begin afresh from those 40000 steps and not from an already
    // smoothed frame before it.
    const QStringList grow{"--frames", "3", "--grow", "--steps", "60000", "--density", "--smooth", "6",
                           "--supersample", "2", "--scale", "0.3"};
    ASSERT_EQ(run(QStringList{"--render", "grow-%d.png"} + grow, dir.path()).status, 0);
    ASSERT_EQ(run({"--render", "grown.png", "--steps", "40000", "--density", "--smooth", "6", "--supersample", "2",
                   "--scale", "0.3"},
                  dir.path())
                  .status,
              0);
    EXPECT_EQ(bytesof(dir.filePath("grow-2.png")), bytesof(dir.filePath("grown.png")));
}

// A stereo animation's frame k is --render --stereo of that frame's view,
// fitted or not, as numbered files and as a stream.
TEST(Animation, StereoFramesAreTheStereoRendersOfTheirViews)
{
    QTemporaryDir dir;
    for (const QStringList& stereo : {QStringList{"--stereo", "anaglyph"},
                                      QStringList{"--stereo", "side-by-side", "--eye-angle", "7.5", "--density"}}) {
        SCOPED_TRACE(stereo.join(' ').toStdString());
        // The view is turned first and the two eyes are set apart from the turned view. Frame 1 of
        // 4 is at theta 10 + 90/4 = 32.5 and frame 4 at 100, and each is compared with a single
        // stereo render of that view.
        const QStringList frames = QStringList{"--frames", "4", "--turn", "theta:90", "--steps", "20000", "--view",
                                               "10,20,30", "--scale", "0.25"} + stereo;
        const outcome made = run(QStringList{"--render", "eyes-%d.png"} + frames, dir.path());
        ASSERT_EQ(made.status, 0) << made.err.toStdString();
        for (const auto& [k, view] : {std::pair{1, "32.5,20,30"}, std::pair{4, "100,20,30"}}) {
            ASSERT_EQ(run(QStringList{"--render", "view.png", "--steps", "20000", "--view", view, "--scale", "0.25"} +
                              stereo,
                          dir.path())
                          .status,
                      0);
            EXPECT_EQ(bytesof(dir.filePath(QStringLiteral("eyes-%1.png").arg(k))), bytesof(dir.filePath("view.png")))
                << "frame " << k;
        }
    }
    // Fitted: every frame of the animation at one scale and place, which
    // its recipe keeps.
    const QStringList fitted{"--frames", "3", "--turn", "phi:60", "--steps", "20000", "--fit", "--size", "160x100",
                             "--stereo", "cross"};
    ASSERT_EQ(run(QStringList{"--render", "fit-%d.png"} + fitted, dir.path()).status, 0);
    const outcome streamed = run(QStringList{"--render", "-", "--format", "png"} + fitted, dir.path());
    ASSERT_EQ(streamed.status, 0) << streamed.err.toStdString();
    QByteArray files;
    for (int k = 1; k <= 3; ++k) {
        const QImage frame(dir.filePath(QStringLiteral("fit-%1.png").arg(k)));
        // --size gives the picture of one eye. The two stand beside each other, so a size of 160 x
        // 100 makes files of 320 x 100.
        EXPECT_EQ(frame.size(), QSize(320, 100));
        // The files are joined in the order of their frames, to be compared with the stream at the
        // end. A stream of PNG frames is these files without anything in between.
        files += bytesof(dir.filePath(QStringLiteral("fit-%1.png").arg(k)));
        // The recipe must hold the scale that the fit found for the whole animation. With --fit
        // alone in it, the frame would be fitted for its own view and come out different.
        ASSERT_EQ(run({"--render", "again.png", "--recipe", QStringLiteral("fit-%1.png").arg(k)}, dir.path()).status, 0);
        EXPECT_EQ(bytesof(dir.filePath("again.png")), bytesof(dir.filePath(QStringLiteral("fit-%1.png").arg(k))));
    }
    EXPECT_EQ(streamed.out, files);
}

// The value a path gives between two key frames: a + (b - a) s, s the
// share t of the way, or smooth, 3t^2 - 2t^3.
double eased(double a, double b, double t, bool smooth)
{
    return a == b ? a : a + (b - a) * (smooth ? t * t * (3 - 2 * t) : t);
}

QString exact(double value)
{
    // 17 significant digits are enough to bring any double back exactly. The program then works
    // with the very value computed here, and not with one that is rounded for display.
    return QString::number(value, 'g', 17);
}

// A path's frame k is --render of the view, place, scale and map the path
// gives it, computed here from its key frames, at the start's size.
TEST(Animation, APathsFramesAreTheRendersOfItsEasedValues)
{
    QTemporaryDir dir;
    // A value that a key frame does not name stays as it was: rho has 5 from --view until key
    // frame 5 and only then moves towards -15, and theta keeps its 90 after frame 5. The ease of a
    // key frame is for the way that begins there, so the way from 1 to 5 is smooth and the one
    // from 5 to 8 even. The comments and the empty line test the reader of the file.
    put(dir.filePath("flight.path"), "# key frames of a short flight\n"
                                     "1 theta=0 phi=0 ease=smooth\n"
                                     "\n"
                                     "5 theta=90 zoom=2 pan=100,-50   # then at an even pace\n"
                                     "8 phi=30 gain=0.9 rho=-15\n");
    const outcome made = run({"--render", "path-%d.png", "--frames", "9", "--path", "flight.path", "--steps", "20000",
                              "--scale", "0.25", "--view", "0,0,5"},
                             dir.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    struct framecase {
        int k;
        double theta, phi, rho, zoom, panx, pany, gain;
    };
    // Shares of the way between key frames 1 and 5, which is four frames long: frame 2 has gone a
    // quarter of it and frame 3 one half.
    const double third = 1.0 / 4, half = 2.0 / 4;
    // Frame 2 is at theta 14.0625, zoom 1.15625 and pan 15.625, -7.8125. Frame 6 is a third of the
    // way from key frame 5 to 8: phi 10, rho 5 - 20/3, gain a third of the way from 0.85 to 0.9.
    // Frame 9 comes after the last key frame and keeps its values. Frames 1 and 5 are key frames
    // themselves and must hit their values exactly.
    for (const framecase c : {
             framecase{1, 0, 0, 5, 1, 0, 0, 0.85},
             framecase{2, eased(0, 90, third, true), 0, 5, eased(1, 2, third, true), eased(0, 100, third, true),
                       eased(0, -50, third, true), 0.85},
             framecase{3, eased(0, 90, half, true), 0, 5, eased(1, 2, half, true), eased(0, 100, half, true),
                       eased(0, -50, half, true), 0.85},
             framecase{5, 90, 0, 5, 2, 100, -50, 0.85},
             framecase{6, 90, eased(0, 30, 1.0 / 3, false), eased(5, -15, 1.0 / 3, false), 2, 100, -50,
                       eased(0.85, 0.9, 1.0 / 3, false)},
             framecase{9, 90, 30, -15, 2, 100, -50, 0.9},
         }) {
        // Zoom multiplies the scale but leaves the size alone, so the size is given here as 380 x
        // 270, the frame at the scale 0.25 of the start. Without it, a zoom of 2 would also double
        // the picture. The pan is in whole pixels, so 15.625 is rounded to 16 and -7.8125 to -8.
        QStringList line{"--render", "one.png", "--steps", "20000", "--size", "380x270", "--view",
                         exact(c.theta) + "," + exact(c.phi) + "," + exact(c.rho), "--scale", exact(0.25 * c.zoom),
                         "--pan", QStringLiteral("%1,%2").arg(std::lround(c.panx)).arg(std::lround(c.pany))};
        // 0.85 is the map's own gain. It is left unsaid in that case because --set may show in the
        // recipe, and the files are compared with their recipes.
        if (c.gain != 0.85)
            line << "--set" << "gain=" + exact(c.gain);
        const outcome one = run(line, dir.path());
        ASSERT_EQ(one.status, 0) << one.err.toStdString();
        // bytesof() gives the same empty bytes for two missing files, so one of the two has to be
        // known to exist.
        ASSERT_FALSE(bytesof(dir.filePath("one.png")).isEmpty());
        EXPECT_EQ(bytesof(dir.filePath(QStringLiteral("path-%1.png").arg(c.k))), bytesof(dir.filePath("one.png")))
            << "frame " << c.k << ": " << line.join(' ').toStdString();
    }
}

// The coverage of `subs`, as motion blur makes a frame of them: each pixel
// the first's, in order, that is not the background's.
QImage covered(const QList<QImage>& subs, QRgb background)
{
    // Starts from the first sub-frame and fills only what is still background, so an earlier
    // sub-frame wins wherever two of them have drawn. `subs` must not be empty, and all must have
    // the size of the first, as its width and height bound the loops.
    QImage made = subs.front().convertToFormat(QImage::Format_RGB32);
    for (const QImage& each : subs.mid(1)) {
        const QImage sub = each.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < made.height(); ++y)
            for (int x = 0; x < made.width(); ++x)
                if (made.pixel(x, y) == background)
                    made.setPixel(x, y, sub.pixel(x, y));
    }
    return made;
}

// A blurred frame k is the coverage of its sub-frames at k + j / K, each
// rendered here on its own from the view the test works out; one sub-frame
// is no blur at all.
TEST(Animation, MotionBlurCoversTheSubFramesRenderedApart)
{
    QTemporaryDir dir;
    // The way from key frame 1 to 4 is even, because ease=smooth stands at the last key frame,
    // from which no further way begins. The view function of this case can therefore go in a
    // straight line.
    put(dir.filePath("turn.path"), "1 theta=10 phi=5\n4 theta=70 phi=-25 ease=smooth\n");
    // One animation together with what a single render needs to make any moment of it. `animation`
    // goes to the runs that make frames, `view` and `picture` to the runs that make one sub-frame.
    struct blurcase {
        const char* name;
        QStringList animation;
        // The view of the sub-frame at `position`.
        std::function<QString(double)> view;
        QStringList picture;
    };
    const blurcase cases[] = {
        {"turntable", {"--turn", "theta:90", "--view", "0,20,0"},
         [](double position) { return exact(0 + 90 * (position / 4)) + ",20,0"; }, {}},
        {"path", {"--path", "turn.path"},
         [](double position) {
             // Positions run past the last key frame: frame 4 has sub-frames at 4, 4.33 and 4.67.
             // The share is held at 1 there, as a path keeps its last values. At position 1.33 it
             // is 1/9, which gives a theta of 10 + 60/9, about 16.67.
             const double t = std::min(1.0, (position - 1) / 3);
             return exact(10 + (70 - 10) * t) + "," + exact(5 + (-25 - 5) * t) + ",0";
         },
         {"--size", "380x270"}},
        {"background", {"--turn", "rho:-40", "--background", "navy", "--plain"},
         [](double position) { return "0,0," + exact(0 + -40 * (position / 4)); }, {"--background", "navy", "--plain"}},
    };
    for (const blurcase& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList frames =
            QStringList{"--frames", "4", "--steps", "20000", "--scale", "0.25"} + c.animation;
        ASSERT_EQ(run(QStringList{"--render", "plain-%d.png"} + frames, dir.path()).status, 0);
        // A blur of one sub-frame has its only position at k itself, so these files must be the
        // same, byte for byte, as those made without the option.
        ASSERT_EQ(run(QStringList{"--render", "one-%d.png", "--motion-blur", "1"} + frames, dir.path()).status, 0);
        const outcome blurred = run(QStringList{"--render", "blur-%d.png", "--motion-blur", "3"} + frames, dir.path());
        ASSERT_EQ(blurred.status, 0) << blurred.err.toStdString();
        // The colour that counts as "not drawn" in covered(). It has to be that of the case, since
        // with navy a black pixel would count as drawn and no later sub-frame would fill it.
        const QRgb background = QColor(c.picture.contains("navy") ? "navy" : "black").rgb();
        for (const int k : {1, 3, 4}) {
            EXPECT_EQ(bytesof(dir.filePath(QStringLiteral("one-%1.png").arg(k))),
                      bytesof(dir.filePath(QStringLiteral("plain-%1.png").arg(k))))
                << "frame " << k;
            QList<QImage> subs;
            for (int j = 0; j < 3; ++j) {
                // The sub-frames begin at the frame and go on towards the next one: frame 3 is
                // made of 3, 3.33 and 3.67. For the turntable these are thetas of 67.5, 75 and
                // 82.5 degrees.
                const double position = double(k) + double(j) / double(3);
                const outcome sub = run(QStringList{"--render", "sub.png", "--steps", "20000", "--scale", "0.25",
                                                    "--view", c.view(position)} +
                                            c.picture,
                                        dir.path());
                ASSERT_EQ(sub.status, 0) << sub.err.toStdString();
                subs << QImage(dir.filePath("sub.png"));
                ASSERT_FALSE(subs.back().isNull());
            }
            // Past the path's last key frame, every sub-frame is the last's.
            if (k < 4 || c.animation.front() != "--path") {
                // If the sub-frames were all alike, their cover would be any one of them, and a
                // program that did not blur at all would pass. They must therefore differ wherever
                // the view is still moving.
                ASSERT_NE(subs[0], subs[2]) << "the sub-frames of frame " << k << " see alike";
            }
            const QImage made = QImage(dir.filePath(QStringLiteral("blur-%1.png").arg(k))).convertToFormat(QImage::Format_RGB32);
            // Pixels are compared here and not bytes, because the expected picture is put together
            // in memory and has never been a file.
            EXPECT_TRUE(made == covered(subs, background)) << "frame " << k;
            // The blurred picture is the cover of several views, and it carries no recipe text at
            // all.
            EXPECT_EQ(QImageReader(dir.filePath(QStringLiteral("blur-%1.png").arg(k))).text("orbitplot-recipe"),
                      QString());
        }
    }
    // A mean of depths cannot be had by adding up sub-frames in the way that counts of visits can,
    // so the two options are refused together. The check on the words makes sure that it is this
    // refusal and no other.
    const outcome means = run({"--render", "d-%d.png", "--frames", "2", "--density", "--colour-by", "depth",
                               "--motion-blur", "2"},
                              dir.path());
    EXPECT_EQ(means.status, 2);
    EXPECT_TRUE(means.err.contains("--motion-blur sums the sub-frames' visits, and does not go with --colour-by"));
    // The first key frame names nothing and so keeps the start's zoom of 1. Between it and the
    // second the scale changes, and counts on pixels of different scales do not add up.
    put(dir.filePath("zoom.path"), "1\n2 zoom=2\n");
    const outcome zoomed = run({"--render", "d-%d.png", "--frames", "2", "--density", "--path", "zoom.path",
                                "--motion-blur", "2"},
                               dir.path());
    EXPECT_EQ(zoomed.status, 2);
    EXPECT_TRUE(zoomed.err.contains("--motion-blur with --density sums counts on one scale and place"));
    // A density frame of one sub-frame is the frame.
    const QStringList dense{"--frames", "3", "--turn", "theta:60", "--density", "--steps", "20000", "--scale", "0.25"};
    ASSERT_EQ(run(QStringList{"--render", "dense-%d.png"} + dense, dir.path()).status, 0);
    ASSERT_EQ(run(QStringList{"--render", "dense1-%d.png", "--motion-blur", "1"} + dense, dir.path()).status, 0);
    for (int k = 1; k <= 3; ++k)
        EXPECT_EQ(bytesof(dir.filePath(QStringLiteral("dense1-%1.png").arg(k))),
                  bytesof(dir.filePath(QStringLiteral("dense-%1.png").arg(k))));
    // One more than the most that is allowed, 64.
    const outcome many = run({"--render", "d-%d.png", "--frames", "2", "--motion-blur", "65"}, dir.path());
    EXPECT_EQ(many.status, 2);
    EXPECT_TRUE(many.err.contains("--motion-blur takes a whole number of sub-frames from 1 to 64, not '65'"));
}

// A path file is data, read strictly: a line it cannot take is refused
// naming the file and the line, before any frame is made.
TEST(Animation, APathRefusesWhatItCannotTake)
{
    using namespace std::literals;
    // `text` is a string_view and not a C string, since one case has a zero byte in it, at which a
    // C string would end. The sv suffix on that case keeps the byte and what follows it.
    struct badcase {
        std::string_view text;
        const char* says;
    };
    // The run below makes 4 frames, so the frame numbers 0 and 5 are just outside on either side.
    // Where a case quotes the whole message, it also fixes the name of the file and the number of
    // the line; comment lines and empty lines count as lines. The case with a steepness of 1e300
    // quotes only the beginning, up to the place.
    for (const badcase c : {
             badcase{"1 theta=0\n2 theta=ten\n", "the path bad.path line 2: theta takes a finite number of degrees, "
                                                  "not 'ten'"},
             badcase{"0 theta=1\n", "the path bad.path line 1: a key frame begins with its frame number, from 1 to 4, "
                                    "not '0'"},
             badcase{"5 theta=1\n", "line 1: a key frame begins with its frame number, from 1 to 4, not '5'"},
             badcase{"3\n2\n", "line 2: frame 2 comes after frame 3; key frames go in the order of their frames"},
             badcase{"# nothing\n\n", "the path bad.path holds no key frame"},
             badcase{"1 render=x.png\n", "line 1: knows theta, phi, rho, pan, zoom, ease and the map's parameters, not "
                                         "'render'"},
             badcase{"1 theta\n", "line 1: takes NAME=VALUE after the frame number, not 'theta'"},
             badcase{"1 theta=1 theta=2\n", "line 1: theta is given more than once"},
             badcase{"1 zoom=0\n", "line 1: zoom takes a number above 0"},
             badcase{"1 zoom=2000\n", "line 1: zoom takes a number above 0"},
             badcase{"1 pan=1\n", "line 1: pan takes two whole numbers of pixels"},
             badcase{"1 ease=bouncy\n", "line 1: ease takes linear or smooth, not 'bouncy'"},
             badcase{"1\n2 steepness=1e300\n", "the path bad.path line 2: "},
             badcase{"1 theta=1\0\n"sv, "the path bad.path is not text"},
         }) {
        SCOPED_TRACE(std::string(c.text));
        QTemporaryDir dir;
        // Made from the data and its length, so that the zero byte gets into the file.
        put(dir.filePath("bad.path"), QByteArray(c.text.data(), qsizetype(c.text.size())));
        const outcome o = run({"--render", "f-%d.png", "--frames", "4", "--path", "bad.path", "--steps", "1000"},
                              dir.path());
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(c.says))) << o.err.toStdString();
        // The bad file is still there and no frame is beside it, not even the first one, whose own
        // values may well have been fine.
        EXPECT_EQ(entries(dir.path()), QStringList{"bad.path"});
    }
    QTemporaryDir dir;
    // 300 x 1024 = 307200 bytes, above the limit of 262144. The content is one long comment, so
    // nothing but its size can be held against it.
    put(dir.filePath("large.path"), QByteArray(300 * 1024, '#'));
    put(dir.filePath("good.path"), "1 theta=1\n");
    // good.path is valid by itself. Whatever is said about it here is due to the option beside it:
    // --turn and --fit both want to decide what the path decides already.
    for (const auto& [line, says] : {
             std::pair{QStringList{"--path", "large.path"}, "the path large.path is larger than 262144 bytes, which no path is"},
             std::pair{QStringList{"--path", "good.path", "--turn", "theta:90"}, "--path does not go with --turn"},
             std::pair{QStringList{"--path", "good.path", "--fit"}, "--path does not go with --fit"},
             std::pair{QStringList{"--path", "missing.path"}, "cannot read the path missing.path: No such file"},
         }) {
        const outcome o = run(QStringList{"--render", "f-%d.png", "--frames", "4"} + line, dir.path());
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.err.contains(QString::fromLatin1(says))) << o.err.toStdString();
    }
    // Without --frames there is no number of frames that the key frames could belong to.
    const outcome alone = run({"--render", "f.png", "--path", "good.path"}, dir.path());
    EXPECT_EQ(alone.status, 2);
    EXPECT_TRUE(alone.err.contains("--path goes with --frames")) << alone.err.toStdString();
}

// An orbit too long to keep is walked once for a crew of frames, each chunk
// of its states projected into each frame: the frames are still the
// renders of their views and steps.
TEST(Animation, FramesOfAnOrbitTooLongToKeepAreTheRendersStill)
{
    QTemporaryDir dir;
    // The number is odd so that half of it is not whole: frame 1 of 2 holds 27500000.5 steps,
    // rounded up to 27500001. The pictures are tiny, which leaves nearly all of the time to the
    // walk.
    const QStringList common{"--steps", "55000001", "--size", "80x60", "--density", "--skip", "100"};
    ASSERT_EQ(run(QStringList{"--render", "turn-%d.png", "--frames", "3", "--turn", "theta:90"} + common, dir.path())
                  .status,
              0);
    // Frame 2 of 3 has made two thirds of the 90 degrees.
    ASSERT_EQ(run(QStringList{"--render", "view.png", "--view", "60,0,0"} + common, dir.path()).status, 0);
    EXPECT_EQ(bytesof(dir.filePath("turn-2.png")), bytesof(dir.filePath("view.png")));
    ASSERT_EQ(run(QStringList{"--render", "grow-%d.png", "--frames", "2", "--grow"} + common, dir.path()).status, 0);
    QStringList half = common;
    // The second entry of `common` is the value after --steps. Whoever puts an option in front of
    // it has to change this index as well.
    half[1] = "27500001";
    ASSERT_EQ(run(QStringList{"--render", "half.png"} + half, dir.path()).status, 0);
    EXPECT_EQ(bytesof(dir.filePath("grow-1.png")), bytesof(dir.filePath("half.png")));
}

// Ended by a signal, an animation leaves the frames it wrote, each whole,
// and nothing else.
TEST(Animation, ASignalLeavesTheWholeFramesOnly)
{
    QTemporaryDir dir;
    QProcess program;
    program.setProcessEnvironment(plainenvironment());
    program.setWorkingDirectory(dir.path());
    // 5000 frames of 300000 steps are far more than can be done before the signal comes, so that
    // it meets the program in the middle of its work.
    program.start(QStringLiteral(ORBITPLOT_BINARY), {"--render", "f-%05d.png", "--frames", "5000", "--turn",
                                                     "theta:360", "--steps", "300000", "--size", "400x300"});
    ASSERT_TRUE(program.waitForStarted());
    // The anchors ask for the whole name. A hidden name with something before or after the frame's
    // would not match.
    const QRegularExpression frameName(QStringLiteral("\\Af-[0-9]{5}\\.png\\z"));
    // Signalled once a frame is in place and more are on their way: the
    // entries may be the hidden copies of frames being made, none yet put
    // in place, and a frame's name is given only to a whole one.
    const auto underWay = [&] {
        // Three entries with a finished frame among them mean that at least one more is done or
        // being made, so the signal has something to clean up.
        const QStringList now = entries(dir.path());
        return now.size() >= 3 && !now.filter(frameName).isEmpty();
    };
    QElapsedTimer clock;
    clock.start();
    // Waits at most 20 seconds. Should no frame come in that time, the signal is sent anyway, and
    // the checks on what is left behind tell of it.
    while (!underWay() && clock.elapsed() < 20000)
        QThread::msleep(20);
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(20000));
    // 128 + 2, the number of SIGINT, as a shell would tell it.
    EXPECT_EQ(program.exitCode(), 130);
    EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()),
              QStringLiteral("orbitplot: interrupted; the frames written are whole, and no other is left\n"));
    const QStringList left = entries(dir.path());
    ASSERT_FALSE(left.isEmpty());
    // Fewer than 5000 files prove that the signal cut the run short and did not come after its
    // end.
    ASSERT_LT(left.size(), 5000);
    for (const QString& name : left) {
        ASSERT_TRUE(frameName.match(name).hasMatch()) << name.toStdString();
        // A file that broke off in the middle would either not be read or be cut off; the name
        // alone would not show that, so each picture is decoded.
        EXPECT_EQ(QImage(dir.filePath(name)).size(), QSize(400, 300)) << name.toStdString();
    }
}

// A recipe that this orbitplot cannot follow is refused whole, never half
// followed.
TEST(RenderCommand, ARecipeItCannotFollowIsRefused)
{
    QTemporaryDir dir;
    // The first recipe also holds the unknown --tilt, but its form is what is reported: what a
    // newer form may contain cannot be judged. The second has the same option in form 1, where it
    // is the option that is named. The third lacks the form at its head, and the fourth ends where
    // a value should be.
    for (const auto& [recipe, says] :
         {std::pair{"v2 --steps 5 --tilt 3", "the recipe of made.png is of form 2, and this orbitplot follows form 1 "
                                             "only; a newer orbitplot made it"},
          std::pair{"v1 --steps 5 --tilt 3", "the recipe of made.png holds '--tilt', which this orbitplot cannot follow"},
          std::pair{"--steps 5", "the recipe of made.png is not one that orbitplot writes"},
          std::pair{"v1 --steps", "the recipe of made.png gives no value for --steps"}}) {
        QImage made(20, 20, QImage::Format_RGB32);
        made.fill(Qt::black);
        // Put into a picture made here with Qt and not by orbitplot, under the same key that
        // orbitplot uses, since it would not write such recipes itself.
        made.setText("orbitplot-recipe", QString::fromLatin1(recipe));
        ASSERT_TRUE(made.save(dir.filePath("made.png")));
        const outcome o = run({"--render", "again.png", "--recipe", "made.png"}, dir.path());
        EXPECT_EQ(o.status, 2);
        // Compared as a whole, with the program's name and the line break, so that nothing else
        // may be said besides.
        EXPECT_EQ(o.err, QStringLiteral("orbitplot: %1\n").arg(QString::fromLatin1(says)));
        EXPECT_FALSE(QFile::exists(dir.filePath("again.png")));
    }
}

// A render long enough to show its progress, on a terminal of the test's
// own; Ctrl+C then ends it without a file.
TEST(RenderCommand, ShowsProgressOnATerminalAndLeavesNoFileWhenInterrupted)
{
    QTemporaryDir dir;
    // Worked out before the fork, so that the child has only to pass the finished bytes on to
    // execl.
    const QByteArray path = QFile::encodeName(dir.filePath("long.png"));
    int terminal = -1;
    // Gives the child a terminal of its own for its input, its output and its errors, and makes
    // the terminal its controlling one. This process holds the other end, where it can read what
    // would be on the screen.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    // The child must not come back into the test: it would run the remaining tests a second time.
    // Each way out is therefore execl, or _exit, which leaves without running the exit handlers
    // copied from the parent.
    if (child == 0) {
        // Standard output away from the terminal; stderr stays on it.
        if (!freopen("/dev/null", "w", stdout))
            _exit(126);
        unsetenv("DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        // 10^12 steps take far longer than the test waits, so the render is certainly still going
        // on when it is interrupted. execl returns only on failure, which the status 127 then
        // tells.
        execl(ORBITPLOT_BINARY, ORBITPLOT_BINARY, "--render", path.constData(), "--steps", "1000000000000",
              "--density", static_cast<char*>(nullptr));
        _exit(127);
    }
    QByteArray shown;
    char buffer[512];
    // What is shown arrives in pieces, and a piece can end in the middle of a word, so the search
    // is made over all that has been gathered. The loop ends after 600 pieces, or when the
    // terminal gives nothing more because the child has gone.
    for (int i = 0; i < 600 && !(shown.contains("% done") && shown.contains("left")); ++i) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        shown.append(buffer, n);
    }
    EXPECT_TRUE(shown.contains("million steps a second")) << shown.toStdString();
    // On a terminal the line is written again over itself. A line break would have left a new line
    // on the screen at each update.
    EXPECT_FALSE(shown.contains('\n')) << "the line is updated in place";
    kill(child, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit with 130 and not a death by the signal: the program caught it, cleaned up and ended
    // by itself.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    // Closed only after the child has ended. Closing this end earlier would send the child a
    // SIGHUP, and the test would no longer know which signal had ended it.
    close(terminal);
    EXPECT_EQ(entries(dir.path()), QStringList());
}

// Ended from outside during a render, an export or an analysis, as by
// Ctrl+C, kill or a closed terminal: with the status that tells the signal,
// and no file, whole, partial or temporary.
struct signalcase {
    // A piece of work, the signal that ends it, and the whole of what must stand on stderr. The
    // number of steps is not in `arguments`, as the test adds it to each case.
    const char* name;
    int signal;
    QStringList arguments;
    const char* says;
    friend void PrintTo(const signalcase& c, std::ostream* os) { *os << c.name; }
};

class Signalled : public testing::TestWithParam<signalcase> {};

TEST_P(Signalled, DuringTheWorkLeavesNoFile)
{
    const signalcase& c = GetParam();
    QTemporaryDir dir;
    QProcess program;
    program.setProcessEnvironment(plainenvironment());
    program.setWorkingDirectory(dir.path());
    // With 10^12 steps none of the cases can finish before its signal.
    program.start(QStringLiteral(ORBITPLOT_BINARY), c.arguments + QStringList{"--steps", "1000000000000"});
    ASSERT_TRUE(program.waitForStarted());
    // Well into the walk, whatever the machine.
    QThread::msleep(1000);
    // Had the program ended already, for instance because it refused the line, the signal would go
    // to nobody and the checks after it would mislead.
    ASSERT_EQ(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), c.signal);
    ASSERT_TRUE(program.waitForFinished(30000)) << "the signal was not heeded";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it died of the signal, without its clean-up";
    // 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP, the numbers by which a shell tells of
    // them.
    EXPECT_EQ(program.exitCode(), 128 + c.signal);
    EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()), QString::fromUtf8(c.says));
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
    // Looks at all names in the folder, hidden copies included, so that a partial file under a
    // temporary name would be found too.
    EXPECT_EQ(entries(dir.path()), QStringList());
}

// The VTK case skips 999000000000 steps. That leaves 10^9 points, below the 1073741823 that such a
// file can hold; with fewer skipped the line would be refused before any work, and there would be
// nothing to interrupt. An analysis alone has no file, so its message does not speak of one. The
// case in strips has its own way of writing, and so have the formats of an export.
INSTANTIATE_TEST_SUITE_P(
    Signals, Signalled,
    testing::Values(
        signalcase{"render_INT", SIGINT, {"--render", "long.png"}, "orbitplot: interrupted; no file written\n"},
        signalcase{"render_TERM", SIGTERM, {"--render", "long.png"}, "orbitplot: interrupted; no file written\n"},
        signalcase{"render_HUP", SIGHUP, {"--render", "long.png"}, "orbitplot: interrupted; no file written\n"},
        signalcase{"render_in_strips_INT", SIGINT, {"--render", "long.png", "--strips", "3"},
                   "orbitplot: interrupted; no file written\n"},
        signalcase{"export_INT", SIGINT, {"--export", "long.csv"}, "orbitplot: interrupted; no file written\n"},
        signalcase{"export_and_analyse_TERM", SIGTERM, {"--analyse", "--export", "long.npy"},
                   "orbitplot: interrupted; no file written\n"},
        signalcase{"export_ply_INT", SIGINT, {"--export", "long.ply"}, "orbitplot: interrupted; no file written\n"},
        signalcase{"export_ply_by_depth_INT", SIGINT, {"--export", "long.ply", "--colour-by", "depth"},
                   "orbitplot: interrupted; no file written\n"},
        signalcase{"export_vtk_TERM", SIGTERM, {"--export", "long.vtk", "--skip", "999000000000"},
                   "orbitplot: interrupted; no file written\n"},
        signalcase{"analyse_INT", SIGINT, {"--analyse"}, "orbitplot: interrupted\n"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The npy file as NumPy itself reads it: its shape, and its last row the
// orbit's last state.
TEST(NumbersCommand, WritesAnArrayThatNumpyLoads)
{
    // NumPy is tried first, with the same interpreter as below, and the test is skipped where it
    // cannot be imported. A failure further down is then about the file and not about the machine.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
        GTEST_SKIP() << "no NumPy here (Debian's python3-numpy)";
    QTemporaryDir dir;
    const outcome written = run({"--export", "orbit.npy", "--steps", "200000"}, dir.path());
    ASSERT_EQ(written.status, 0) << written.err.toStdString();
    // A second run over the same number of steps gives the last state by another way. Its JSON
    // tells the three values as hexadecimal floats, which lose no bits.
    const outcome analysed = run({"--analyse", "--json", "--steps", "200000"}, dir.path());
    ASSERT_EQ(analysed.status, 0) << analysed.err.toStdString();
    QProcess python;
    python.setWorkingDirectory(dir.path());
    // 200000 steps less the 10000 left out by default are 190000 rows, each of 6 doubles: the
    // first column is the step, from 10001 to 200000, and the next three the state. The JSON comes
    // in as the argument after the script. The state is compared with == and no tolerance, as both
    // runs walk the same orbit.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, numpy\n"
                                 "a = numpy.load('orbit.npy')\n"
                                 "last = json.loads(sys.argv[1])['final_state']\n"
                                 "assert a.shape == (190000, 6) and a.dtype == numpy.float64, a.shape\n"
                                 "assert a[0, 0] == 10001 and a[-1, 0] == 200000\n"
                                 "assert [a[-1, 1], a[-1, 2], a[-1, 3]] == [float.fromhex(last[k]) for k in 'xyz']\n"),
                  QString::fromUtf8(analysed.out)});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

// A script with what must come of it: the status, a part of stderr, and the names that are left. A
// script that makes files it does not want counted has to remove them itself, as many do with a
// final rm. That rm also proves that the file was there, for it fails otherwise.
struct shellcase {
    const char* name;
    const char* script; // for /bin/sh, with "$B" the program, in a folder of its own
    int status;
    const char* says;   // on stderr
    QStringList left;   // the folder's entries afterwards
    friend void PrintTo(const shellcase& c, std::ostream* os) { *os << c.name; }
};

class HostileEnvironment : public testing::TestWithParam<shellcase> {};

// Limits, odd descriptors and odd names: each ends in a plain message and
// its status, never an abort, a hang or a file changed behind the user's
// back.
TEST_P(HostileEnvironment, EndsInAMessageAndAStatus)
{
    const shellcase& c = GetParam();
#ifdef ORBITPLOT_SANITIZE
    // The script's own text decides which cases a sanitized build leaves out, so a new case with
    // such a limit is skipped there without any further mark.
    if (QByteArray(c.script).contains("ulimit -v"))
        GTEST_SKIP() << "the sanitizers reserve more address space than any limit would leave";
    if (QByteArray(c.script).contains("ulimit -u"))
        GTEST_SKIP() << "the leak checker needs a thread of its own at exit";
#endif
    QTemporaryDir dir;
    QProcess shell;
    QProcessEnvironment env = plainenvironment();
    // The scripts call the program as "$B", which keeps its path out of the C++ text and safe from
    // spaces.
    env.insert(QStringLiteral("B"), QStringLiteral(ORBITPLOT_BINARY));
    shell.setProcessEnvironment(env);
    shell.setWorkingDirectory(dir.path());
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(c.script)});
    // A minute for the whole script. Most of the cases end at once, and those that ask for 10^12
    // steps must do so as well, since their fault is known before the first step.
    ASSERT_TRUE(shell.waitForFinished(60000)) << "it hangs";
    const QString err = QString::fromLocal8Bit(shell.readAllStandardError());
    EXPECT_EQ(shell.exitCode(), c.status) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
    EXPECT_EQ(entries(dir.path()), c.left);
}

// The numbers in the scripts follow from the defaults. An export of 20000 steps leaves out 10000,
// so it has 10001 lines with its heading, and as raw data 10000 rows of 6 doubles, 480000 bytes.
// Scale 3.7 makes the 5624 x 3996 pixels of the message. The script for the PNG encoder tries one
// memory limit after another and stops with 3 at any answer that is not expected. The case that
// appends needs two pictures in `out`, or the second has overwritten the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileEnvironment,
    testing::Values(
        shellcase{"bmp_beyond_the_memory", "ulimit -v 614400; \"$B\" --render x.bmp --scale 8", 1,
                  "orbitplot: Run-time error: not enough memory", {}},
        // Between a limit that leaves no room for the picture and one that
        // leaves enough for all, the encoder runs out: each run fails with
        // one of the two messages, or succeeds, and one of them is the
        // encoder's.
        shellcase{"png_beyond_the_memory",
                  "found=1; for v in $(seq 80000 1000 190000); do "
                  "out=$( (ulimit -v $v; exec \"$B\" --render x.png --scale 3.7) 2>&1 ); s=$?; rm -f x.png; "
                  "case \"$s:$out\" in "
                  "'1:orbitplot: cannot write x.png: the PNG image could not be encoded (out of memory)'|"
                  "'1:orbitplot: cannot write x.png: the PNG image could not be encoded (insufficient memory)') "
                  "found=0 ;; "
                  "'1:orbitplot: Run-time error: not enough memory for a picture of 5624 x 3996 pixels'|"
                  "'1:orbitplot: Run-time error: not enough memory for the picture'|0:) ;; "
                  "*) echo \"at $v: $s: $out\" >&2; exit 3 ;; esac; done; exit $found",
                  0, "", {}},
        // Drawn in strips, a density picture of 105 million pixels needs a
        // few hundred MiB, not the 840 of its pixels and counts whole.
        shellcase{"large_picture_in_strips_in_little_memory",
                  "ulimit -v 450000; \"$B\" --render x.png --scale 8 --density --steps 100000 && rm x.png", 0, "", {}},
        // The density counts on the walking thread, where no other can be had.
        shellcase{"density_without_a_thread",
                  "ulimit -v 112640; \"$B\" --render x.png --density --steps 100000 && rm x.png", 0, "", {}},
        // As a user who may start no further thread or process: counted on
        // the walking thread. (Root is under no such limit, so the test
        // becomes a user no other process runs as, where it may.)
        shellcase{"density_under_a_thread_limit",
                  "[ \"$(id -u)\" = 0 ] || exit 0; chmod 777 .; setpriv --reuid=65532 --regid=65532 --clear-groups "
                  "bash -c 'ulimit -u 1; exec \"$B\" --render x.png --density --steps 100000' && rm x.png",
                  0, "", {}},
        // The fonts load before the large picture's memory is had: a font
        // library out of memory may crash rather than say so.
        shellcase{"large_picture_in_little_memory",
                  "ulimit -v 983040; \"$B\" --render s.png --scale 8 --density --steps 100000; s=$?; rm -f s.png; "
                  "test $s -le 1",
                  0, "", {}},
        shellcase{"file_size_limit", "ulimit -f 10; \"$B\" --render fs.png", 1, "cannot write fs.png: File too large",
                  {}},
        shellcase{"standard_output_closed", "\"$B\" --render - >&-", 1,
                  "cannot write standard output: Bad file descriptor", {}},
        shellcase{"help_to_a_closed_output", "\"$B\" --help >&-", 1, "cannot write standard output", {}},
        shellcase{"version_to_a_full_device", "\"$B\" --version >/dev/full", 1,
                  "cannot write standard output: No space left on device", {}},
        // Told at once, not after the 10^12 steps.
        shellcase{"folder_missing", "\"$B\" --render nodir/x.png --steps 1000000000000", 1,
                  "cannot write nodir/x.png: No such file or directory", {}},
        shellcase{"target_a_folder", "mkdir d; \"$B\" --render d --steps 1000000000000", 1,
                  "cannot write d: it is a folder", {"d"}},
        shellcase{"folder_a_file", "echo kept >f; \"$B\" --render f/x.png --steps 1000000000000", 1,
                  "cannot write f/x.png: Not a directory", {"f"}},
        shellcase{"long_name_rewritten",
                  "n=$(printf '%0250d.png' 0); \"$B\" --render $n --steps 1000 && \"$B\" --render $n --steps 1000 && "
                  "test -s $n && rm $n",
                  0, "", {}},
        shellcase{"appending_shell_descriptor",
                  "\"$B\" --render /proc/self/fd/1 >>out && \"$B\" --render /dev/stdout >>out && "
                  "\"$B\" --render - >one && test $(wc -c <out) -eq $(( 2 * $(wc -c <one) )) && rm out one",
                  0, "", {}},
        shellcase{"platform_without_a_display", "QT_QPA_PLATFORM=xcb \"$B\" --render x.png && rm x.png", 0, "", {}},
        shellcase{"scale_factor_negative", "QT_SCALE_FACTOR=-1 \"$B\"", 1,
                  "QT_SCALE_FACTOR takes a number above 0, not '-1'", {}},
        shellcase{"scale_factor_not_a_number", "QT_SCALE_FACTOR=nan \"$B\"", 1,
                  "QT_SCALE_FACTOR takes a number above 0, not 'nan'", {}},
        shellcase{"window_on_a_platform_that_shows_nothing", "DISPLAY=:0 QT_QPA_PLATFORM=offscreen \"$B\"", 1,
                  "no window can be shown on Qt's offscreen platform (QT_QPA_PLATFORM); orbitplot --render", {}},
        shellcase{"window_on_a_chosen_platform_without_display", "QT_QPA_PLATFORM=xcb \"$B\"", 1,
                  "no display to open a window on", {}},
        shellcase{"export_through_a_pipe", "test $(\"$B\" --export - --steps 20000 | wc -l) -eq 10001", 0, "", {}},
        shellcase{"export_with_analyse",
                  "\"$B\" --analyse --export x.bin --steps 20000 | grep -q Kaplan-Yorke && test $(wc -c <x.bin) -eq "
                  "480000 && rm x.bin",
                  0, "", {}},
        shellcase{"export_to_a_full_device", "\"$B\" --export /dev/full --format bin --steps 100000", 1,
                  "cannot write /dev/full: No space left on device", {}},
        shellcase{"export_to_a_closed_output", "\"$B\" --export - >&-", 1,
                  "cannot write standard output: Bad file descriptor", {}},
        shellcase{"export_folder_missing", "\"$B\" --export nodir/x.csv --steps 1000000000000", 1,
                  "cannot write nodir/x.csv: No such file or directory", {}},
        shellcase{"export_file_size_limit", "ulimit -f 10; \"$B\" --export fs.csv", 1,
                  "cannot write fs.csv: File too large", {}},
        shellcase{"analyse_to_a_full_device", "\"$B\" --analyse --steps 20000 >/dev/full", 1,
                  "cannot write standard output: No space left on device", {}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A name of bytes that are not UTF-8 is written under those very bytes,
// and two such names stay two files.
TEST(RenderCommand, KeepsTheBytesOfANameThatIsNotUtf8)
{
    QTemporaryDir dir;
    // Raw bytes from here on. A QString could not carry the names below, and so run() and
    // QProcess, which take their arguments as QStrings, are not used.
    const QByteArray folder = QFile::encodeName(dir.path());
    // Neither 0xFF nor 0xFE can occur in UTF-8. Read as text, both would become the same
    // replacement character, and the two pictures would go to one file.
    for (const QByteArray& name : {QByteArray("caf\xe9.png"), QByteArray("\xff.png"), QByteArray("\xfe.png")}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The name is passed relative, as a user would type it in that folder. Changing the
            // folder in the child leaves this process where it is.
            if (chdir(folder.constData()) != 0)
                _exit(126);
            unsetenv("DISPLAY");
            execl(ORBITPLOT_BINARY, ORBITPLOT_BINARY, "--render", name.constData(), "--steps", "1000",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name.toHex().toStdString();
        struct stat info;
        // Asked of the system with the very bytes that were given. The file is removed afterwards,
        // so each round begins with an empty folder.
        EXPECT_EQ(stat((folder + "/" + name).constData(), &info), 0) << name.toHex().toStdString();
        EXPECT_EQ(unlink((folder + "/" + name).constData()), 0);
    }
    // Each right name has been unlinked by now, so whatever is still listed was made under a name
    // that was not asked for.
    EXPECT_EQ(entries(dir.path()), QStringList()) << "a file was written under another name";
}

// A file rewritten by a render keeps its mode, and its owner and group.
TEST(RenderCommand, RewritingAFileKeepsItsModeAndOwner)
{
    // Only root may give a file away, and the cases have other owners than the one who runs the
    // test.
    if (geteuid() != 0)
        GTEST_SKIP() << "handing a file to another owner takes root";
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("kept.png"));
    struct ownership {
        mode_t mode;
        uid_t owner;
        gid_t group;
    };
    // The mode 0 is among them because a new file made with it is the hardest to write again: root
    // can, whatever the mode says. Owner and group also differ from each other in one case, so
    // that a mix-up of the two would be seen.
    for (const ownership o : {ownership{0755, 0, 0}, ownership{0640, 65534, 65534}, ownership{0, 0, 0},
                              ownership{0664, 65534, 50}}) {
        // An empty file is put there in each round. It is this file that the render must replace,
        // taking over its mode and its owner.
        QFile file(dir.filePath("kept.png"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ASSERT_EQ(chown(path.constData(), o.owner, o.group), 0);
        ASSERT_EQ(chmod(path.constData(), o.mode), 0);
        ASSERT_EQ(run({QStringLiteral("--render"), dir.filePath("kept.png"), QStringLiteral("--steps"),
                       QStringLiteral("1000")})
                      .status,
                  0);
        struct stat info;
        ASSERT_EQ(stat(path.constData(), &info), 0);
        // st_mode also holds the kind of file; the mask leaves the permissions and the three
        // special bits.
        EXPECT_EQ(info.st_mode & 07777, o.mode) << std::oct << o.mode;
        EXPECT_EQ(info.st_uid, o.owner);
        EXPECT_EQ(info.st_gid, o.group);
        // The file was empty before, so its size shows that the render really wrote it. An
        // untouched file would have kept its mode and owner, too.
        EXPECT_GT(info.st_size, 100);
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"kept.png"});
}

// Waiting for a pipe's reader is right; ignoring the user's Ctrl+C
// meanwhile is not.
TEST(RenderCommand, ASignalEndsTheWaitForAPipesReader)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("p.png");
    // Nobody in this test ever opens the pipe to read, so the program stays in its attempt to open
    // it for writing until the signal comes.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess program;
    program.setProcessEnvironment(plainenvironment());
    program.start(QStringLiteral(ORBITPLOT_BINARY), {QStringLiteral("--render"), fifo, QStringLiteral("--steps"),
                                                      QStringLiteral("1000")});
    ASSERT_TRUE(program.waitForStarted());
    QThread::msleep(1000); // drawn, and waiting in the open
    ::kill(pid_t(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(10000)) << "the signal was not heeded";
    // Asked for an exit of its own, with 128 + 2 as the status. A program that restarts the
    // interrupted open would go on waiting, and the 10 seconds above would run out.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 128 + SIGINT);
    EXPECT_TRUE(QString::fromLocal8Bit(program.readAllStandardError()).contains("interrupted; no file written"));
    struct stat info;
    // The pipe was there before the program and is not its own to remove, even in the clean-up
    // after a signal.
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A pipe that does not block, read slowly: the render waits for room
// rather than failing once the pipe is full.
TEST(RenderCommand, WritesIntoAPipeThatDoesNotBlock)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The flag belongs to the open pipe and not to the descriptor, so it is still set on the
    // child's standard output after dup2 and execl. A write into the full pipe then fails at once
    // with EAGAIN instead of waiting.
    ASSERT_EQ(fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The pipe becomes standard output, and both old descriptors are closed. If the child kept
        // the end for reading, the pipe would have a reader even after this process had closed its
        // own.
        dup2(ends[1], STDOUT_FILENO);
        close(ends[0]);
        close(ends[1]);
        unsetenv("DISPLAY");
        execl(ORBITPLOT_BINARY, ORBITPLOT_BINARY, "--render", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    // This copy must be closed before the reading starts. While any writer is left, read() would
    // not report the end, and the loop below would wait for good after the child had exited.
    close(ends[1]);
    QThread::msleep(1500); // the pipe fills long before this
    QByteArray received;
    char buffer[65536];
    // Reads until 0, when the child has closed its end, or until an error. Once this begins to
    // make room, the render must take up its writing where it stopped.
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        received.append(buffer, n);
    close(ends[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The picture is decoded to its full size, so no part was lost at the places where the pipe
    // had been full.
    EXPECT_EQ(QImage::fromData(received).size(), geometry::renderframe);
}

// On a terminal, a failure said after the progress line starts on a line
// of its own.
TEST(RenderCommand, AFailureAfterTheProgressLineIsOnALineOfItsOwn)
{
    int terminal = -1;
    // Unlike in the test of the progress line, standard output stays on the terminal as well. The
    // picture goes to /dev/full by name, so nothing of it can appear there.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        // 120 million steps take long enough for progress to be shown, yet they come to an end,
        // for the failure arises only when the picture is written.
        execl(ORBITPLOT_BINARY, ORBITPLOT_BINARY, "--render", "/dev/full", "--steps", "120000000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    QByteArray shown;
    char buffer[512];
    // When the child has gone and its side of the terminal is closed, read() gives an error on
    // Linux and not 0. Both end the loop, so an error here is the ordinary end.
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, n);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(terminal);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // Without a progress line the next check would have no meaning, hence the ASSERT.
    ASSERT_TRUE(shown.contains("% done")) << "no progress shown: " << shown.toStdString();
    // The sequence ESC [ K clears the rest of the progress line, and the line break after it moves
    // on. The program writes a plain \n, which the terminal turns into \r\n. The message therefore
    // begins in the first column of a new line and not behind the percentage.
    EXPECT_TRUE(shown.contains("\x1b[K\r\norbitplot: cannot write /dev/full: No space left on device"))
        << shown.toStdString();
}

} // namespace
