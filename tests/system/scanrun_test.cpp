// The scans as a user runs them: every refusal before any work, in one
// line with status 2 and no file; a scan split over runs by rows and
// assembled, the bytes of one run.

#include "programrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using programrun::run;

// A file that cannot be opened reads as empty bytes, the same as an empty file. Two missing files
// would therefore compare equal, so the callers first assert that the run writing the file ended
// with status 0.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Refusal {
    QStringList arguments;
    // Only a part of the message: it is looked for inside the error output, so the words around it
    // are free to change.
    const char* says;
};

class ScanRefusals : public ::testing::TestWithParam<Refusal> {};

// Each case gets a fresh folder and names its files relatively, so an empty listing at the end
// shows that the refusal came before anything was created.
TEST_P(ScanRefusals, ComeInOneLineWithStatusTwoAndNoFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto outcome = run(GetParam().arguments, folder.path());
    EXPECT_EQ(outcome.status, 2) << outcome.err.toStdString();
    // Counts line ends, so a message spread over two lines fails here, and so does one that does
    // not end its line.
    EXPECT_EQ(outcome.err.count(QLatin1Char('\n')), 1) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains(QLatin1String(GetParam().says))) << outcome.err.toStdString();
    EXPECT_TRUE(programrun::entries(folder.path()).isEmpty());
}

// Defined above the cases that use them, since objects of one source file are initialised in the
// order they are written.
const QString lyapunov = QStringLiteral("--lyapunov-map");
const QString ranges = QStringLiteral("gain:0.6:1.1,mix:0:1");

// Some cases sit right on a limit. Rows count from 0 and both ends of --tile-range belong to it,
// so on 20 rows 5:20 asks for one row too many, while 5:4 runs backwards. Likewise --skip 10 of
// --steps 10 would leave no step to use. When a check changes, keep the case at its edge.
INSTANTIATE_TEST_SUITE_P(
    Scan, ScanRefusals,
    ::testing::Values(
        Refusal{{"--orbit-diagram", "gain:1:2"}, "needs --render"},
        Refusal{{"--orbit-diagram", "nothing:1:2", "--render", "a.png"}, "--orbit-diagram takes NAME:FROM:TO"},
        Refusal{{"--orbit-diagram", "gain:1:inf", "--render", "a.png"}, "--orbit-diagram takes NAME:FROM:TO"},
        Refusal{{"--orbit-diagram", "gain:1", "--render", "a.png"}, "--orbit-diagram takes NAME:FROM:TO"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--export", "a.npy"}, "--export does not go with --orbit-diagram"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--render", "a.png", "--coordinate", "w"}, "--coordinate takes"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--render", "a.png", "--value-range", "1:0"}, "--value-range takes"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--render", "a.png", "--view", "1,2,3"}, "--coordinate screen"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--render", "a.png", "--fit"}, "--fit does not go with"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--render", "a.jpg"}, "written as PNG"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--render", "a.png", "--steps", "0"}, "--steps takes"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--render", "a.png", "--steps", "10", "--skip", "10"},
                "--skip takes"},
        Refusal{{"--orbit-diagram", "steepness:1:1e9", "--render", "a.png"}, "a fault of the orbit could pass"},
        Refusal{{"--orbit-diagram", "gain:1:2", "--lyapunov-map", "gain:0:1,mix:0:1", "--render", "a.png"},
                "does not go with"},
        Refusal{{lyapunov, "gain:0:1", "--render", "a.png"}, "--lyapunov-map takes"},
        Refusal{{lyapunov, "gain:0:1,gain:0:2", "--render", "a.png"}, "two parameters, not gain twice"},
        Refusal{{lyapunov, ranges, "--render", "a.png", "--size", "8x8"}, "--size takes"},
        Refusal{{lyapunov, ranges, "--export", "a.csv"}, "writes .npy"},
        Refusal{{lyapunov, ranges, "--export", "a.npy", "--legend"}, "--legend goes with --render"},
        Refusal{{lyapunov, ranges, "--render", "a.png", "--tile-range", "0:3"}, "--tile-range goes with"},
        Refusal{{lyapunov, ranges, "--export", "a.npy", "--size", "20x20", "--tile-range", "5:20"},
                "--tile-range takes"},
        Refusal{{lyapunov, ranges, "--export", "a.npy", "--tile-range", "5:4"}, "--tile-range takes"},
        Refusal{{lyapunov, ranges, "--export", "a.npy", "--threads", "0"}, "--threads takes"},
        Refusal{{lyapunov, ranges, "--export", "a.npy", "--colours", "ice"}, "--colours goes with --orbit-diagram"},
        Refusal{{lyapunov, ranges, "--export", "a.npy", "--set", "nothing=1"}, "--set"},
        Refusal{{"--legend", "--render", "a.png"}, "--legend goes with --lyapunov-map"},
        Refusal{{"--section", "w=0", "--render", "a.png"}, "--section takes AXIS=VALUE"},
        Refusal{{"--section", "x", "--render", "a.png"}, "--section takes AXIS=VALUE"},
        Refusal{{"--section", "x=0", "--render", "a.png", "--section-direction", "left"},
                "--section-direction takes"},
        Refusal{{"--section", "x=0", "--export", "a.npy"}, "--export does not go with --section"},
        Refusal{{"--section-direction", "up", "--render", "a.png"}, "--section-direction goes with --section"},
        Refusal{{"--search", "0"}, "--search takes"},
        Refusal{{"--search", "10", "--spread", "0"}, "--spread takes"},
        Refusal{{"--search", "10", "--seed", "-1"}, "--seed takes"},
        Refusal{{"--search", "10", "--size", "20x20"}, "--size does not go with --search"},
        Refusal{{"--spread", "0.1", "--analyse"}, "--spread goes with --search"},
        Refusal{{"--seed", "3", "--render", "a.png"}, "--seed goes with --search"},
        Refusal{{"--tile-range", "0:1", "--render", "a.png"}, "--tile-range goes with --lyapunov-map"},
        Refusal{{"--assemble", "missing.npy", "--export", "a.npy"}, "cannot read the piece missing.npy"},
        Refusal{{"--assemble", ".", "--export", "a.npy"}, "cannot read the piece .: file to open is a directory"},
        Refusal{{"--assemble", "a.npy", "--export", "b.npy", "--steps", "5"}, "--steps does not go with --assemble"}));

// Rows 0 to 6, 7 to 19 and 20 to 29 of a map made by three runs, as three
// machines of a batch would, then joined: the bytes of the map made in one
// run, as data and as a picture.
TEST(ScanRun, APieceworkScanAssembledIsTheSingleRunByteForByte)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // What every run here shares. The runs add only where the result goes, which rows to make and
    // how many threads to use, none of which may change a value of the map.
    const QStringList scan{lyapunov, ranges, QStringLiteral("--size"), QStringLiteral("24x30"),
                           QStringLiteral("--steps"), QStringLiteral("2000"), QStringLiteral("--skip"),
                           QStringLiteral("200")};
    ASSERT_EQ(run(scan + QStringList{"--export", "whole.npy"}, folder.path()).status, 0);
    ASSERT_EQ(run(scan + QStringList{"--render", "whole.png", "--legend"}, folder.path()).status, 0);
    // The rows are made out of order and with two threads, neither of which may show in the
    // result. The file name takes the first two characters of the range: 20:29 gives piece-20.npy,
    // but 0:6 gives piece-0:.npy, colon included.
    for (const char* range : {"20:29", "0:6", "7:19"})
        ASSERT_EQ(run(scan + QStringList{"--export", QStringLiteral("piece-%1.npy").arg(QLatin1String(range).left(2)),
                                         "--tile-range", range, "--threads", "2"},
                      folder.path())
                      .status,
                  0);
    // Again not in the order of rows, so the join must place each piece by the rows it holds and
    // not by its position on the command line.
    const QStringList pieces{"piece-20.npy", "piece-0:.npy", "piece-7:.npy"};
    ASSERT_EQ(run(QStringList{"--assemble"} + pieces + QStringList{"--export", "joined.npy"}, folder.path()).status,
              0);
    ASSERT_EQ(run(QStringList{"--assemble"} + pieces + QStringList{"--render", "joined.png", "--legend"},
                  folder.path())
                  .status,
              0);
    const QByteArray whole = contents(folder.filePath("whole.npy"));
    // A header of 128 bytes, then one value of 8 bytes for each of 24 x 30 pixels: 128 + 5760 =
    // 5888. The check also keeps the comparison below from passing on two empty reads.
    EXPECT_EQ(whole.size(), 128 + 24 * 30 * 8);
    EXPECT_EQ(contents(folder.filePath("joined.npy")), whole);
    EXPECT_EQ(contents(folder.filePath("joined.png")), contents(folder.filePath("whole.png")));
    // The pieces keep the whole map's recipe, which the joined picture keeps.
    ASSERT_EQ(run({"--recipe", "joined.png", "--render", "again.png", "--threads", "2"}, folder.path()).status, 0);
    // The command gave only a recipe, an output and a thread count, so the size, steps, skip and
    // legend of this picture all came out of joined.png.
    EXPECT_EQ(contents(folder.filePath("again.png")), contents(folder.filePath("whole.png")));
    // A piece of another scan is not joined.
    ASSERT_EQ(run(scan + QStringList{"--export", "other.npy", "--tile-range", "7:19", "--set", "zshift=0.0625"},
                  folder.path())
                  .status,
              0);
    // other.npy holds rows 7 to 19, exactly those still lacking, so the rows would fit together.
    // Only the changed zshift sets it apart, and the first piece listed is the one the message
    // compares it with.
    const auto other =
        run({"--assemble", "piece-20.npy", "piece-0:.npy", "other.npy", "--export", "other-joined.npy"}, folder.path());
    EXPECT_EQ(other.status, 2);
    EXPECT_TRUE(other.err.contains(QLatin1String("the piece other.npy is of another scan than piece-20.npy")))
        << other.err.toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath("other-joined.npy")));

    // Without a piece, or with one twice, nothing is joined.
    const auto gap = run({"--assemble", "piece-20.npy", "piece-0:.npy", "--export", "gap.npy"}, folder.path());
    // Rows 0 to 6 and 20 to 29 are there; the message must name the 13 rows between them.
    EXPECT_EQ(gap.status, 2);
    EXPECT_TRUE(gap.err.contains(QLatin1String("rows 7 to 19 are in no piece"))) << gap.err.toStdString();
    const auto twice =
        run({"--assemble", "piece-20.npy", "piece-0:.npy", "piece-7:.npy", "piece-7:.npy", "--export", "twice.npy"},
            folder.path());
    // Here all 30 rows are covered, but the pieces add up to 43, as rows 7 to 19 come twice.
    // Identical copies are refused too.
    EXPECT_EQ(twice.status, 2);
    EXPECT_FALSE(QFile::exists(folder.filePath("gap.npy")));
    EXPECT_FALSE(QFile::exists(folder.filePath("twice.npy")));
}

// The second run differs only in its thread count, so equal output shows that the result depends
// on the seed and not on how the walks are shared among threads.
TEST(ScanRun, ASearchPrintsTheSameForTheSameSeed)
{
    const QStringList search{"--search", "150", "--spread", "0.02", "--steps", "6000", "--seed", "11"};
    const auto first = run(search);
    const auto again = run(search + QStringList{"--threads", "1"});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_FALSE(first.out.isEmpty());
    EXPECT_EQ(first.out, again.out);
    // Splitting at line ends leaves an empty last element after the final one, which the loop
    // passes over.
    for (const QByteArray& line : first.out.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_TRUE(line.startsWith("member ") && line.contains(", Kaplan-Yorke ") && line.contains(" --set "))
                << line.toStdString();
        }
    }
}

// With --render DIR/, a thumbnail of each member printed, whose recipe
// draws it again.
TEST(ScanRun, ASearchDrawsAThumbnailOfEachMemberWithItsRecipe)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto found =
        run({"--search", "150", "--spread", "0.02", "--steps", "6000", "--seed", "11", "--render", "thumbs/"},
            folder.path());
    // Status 1 and not the 2 of a refused command line: the arguments are right, as the same ones
    // succeed below once the folder exists.
    EXPECT_EQ(found.status, 1) << "no folder yet: " << found.err.toStdString();
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("thumbs")));
    const auto drawn =
        run({"--search", "150", "--spread", "0.02", "--steps", "6000", "--seed", "11", "--render", "thumbs/"},
            folder.path());
    ASSERT_EQ(drawn.status, 0) << drawn.err.toStdString();
    const QStringList thumbnails = programrun::entries(folder.filePath("thumbs"));
    // Each printed line ends in one line end, so their count is the number of members.
    EXPECT_EQ(thumbnails.size(), drawn.out.count('\n'));
    ASSERT_FALSE(thumbnails.isEmpty());
    const QString first = QStringLiteral("thumbs/") + thumbnails.first();
    // Cuts seven characters before the number and a four-character ending such as .png. If 12 is
    // left, "member 12:" must have been printed; the colon keeps it from matching member 123.
    for (const QString& thumbnail : thumbnails)
        EXPECT_TRUE(drawn.out.contains("member " + thumbnail.mid(7).chopped(4).toLatin1() + ":"))
            << thumbnail.toStdString();
    // Here --render stands before --recipe, in the other tests after it: either order must write
    // to the file named on the command line.
    ASSERT_EQ(run({"--render", "again.png", "--recipe", first}, folder.path()).status, 0);
    EXPECT_EQ(contents(folder.filePath("again.png")), contents(folder.filePath(first)));
}

// A scan's picture keeps its recipe, which names no file, and the recipe
// with a --render of its own draws the same bytes again.
struct RecipeCase {
    // Becomes part of the test's name, where GoogleTest takes only letters, digits and
    // underscores.
    const char* name;
    // Without --render, which the test adds itself so that it knows the file name to look for in
    // the recipe.
    QStringList scan;
    // GoogleTest finds this by argument-dependent lookup and prints the name in place of the
    // object's raw bytes.
    friend void PrintTo(const RecipeCase& c, std::ostream* os) { *os << c.name; }
};

class ScanRecipes : public ::testing::TestWithParam<RecipeCase> {};

TEST_P(ScanRecipes, DrawTheirPictureAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto made = run(GetParam().scan + QStringList{"--render", "scan.png"}, folder.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QByteArray png = contents(folder.filePath("scan.png"));
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end: 16 characters of keyword, the zero, then "v1 " make 20. In a PNG text chunk such a zero
    // divides the keyword from its text.
    const qsizetype at = png.indexOf(QByteArray("orbitplot-recipe\0v1 ", 20));
    ASSERT_GE(at, 0) << "no recipe";
    // A recipe holding the file's name would also break the last comparison, since the second
    // picture is written under another name and must still have the same bytes.
    EXPECT_FALSE(png.mid(at).contains("scan.png")) << "the recipe names the file it was written to";
    const auto again = run({"--recipe", "scan.png", "--render", "again.png"}, folder.path());
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(contents(folder.filePath("again.png")), png);
}

// Each kind of scan is given options of its own on top of its ranges. One that the recipe lost
// would show as a difference in the second picture wherever it changes what is drawn. The function
// at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Scan, ScanRecipes,
    ::testing::Values(
        RecipeCase{"orbit_diagram",
                   {"--orbit-diagram", "gain:0.6:1.0", "--size", "48x32", "--steps", "3000", "--colours", "magma",
                    "--coordinate", "screen", "--view", "0,0,90", "--value-range", "-2:1.25", "--shade", "sqrt",
                    "--gamma", "1.5", "--set", "mix=0.25"}},
        RecipeCase{"lyapunov_map",
                   {"--lyapunov-map", "gain:0.6:1.1,w11:0.995:1.002", "--size", "40x24", "--steps", "1500",
                    "--skip", "300", "--legend", "--background", "#102030"}},
        RecipeCase{"section",
                   {"--section", "y=0.0625", "--size", "40x30", "--steps", "200000", "--section-direction", "up",
                    "--colours", "ice", "--set", "x0=0.125"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// A long scan on a terminal of the test's own shows how many of its
// columns, pixels or walks are done and the time left; ended from outside
// then, as by Ctrl+C or kill, it says so with the status that tells the
// signal and leaves no file, whole, partial or temporary.
struct SignalCase {
    const char* name;
    // Also decides the expected exit status, 128 plus its number: 130 for SIGINT, 143 for SIGTERM.
    int signal;
    QStringList arguments;
    const char* counts; // what its progress line counts; empty: a search's thumbnails, once one is being drawn
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class ScanSignalled : public ::testing::TestWithParam<SignalCase> {};

// The program runs as a child on a pseudo-terminal. The test waits until the work is visibly under
// way, sends the signal, reads the terminal to its end, collects the exit status, and only then
// looks at the folder.
TEST_P(ScanSignalled, ShowsItsProgressAndLeavesNoFile)
{
    const SignalCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Made for every case, though only the searches write to it, so that one expected listing
    // serves them all at the end.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("thumbs")));
    std::vector<std::string> words{ORBITPLOT_BINARY};
    for (const QString& argument : c.arguments + QStringList{"--threads", "2"})
        words.push_back(argument.toStdString());
    // The pointers are taken only once `words` is complete: adding to it could move its strings
    // and leave earlier pointers dangling. `words` must also outlive the execv call.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    const std::string where = folder.path().toStdString();
    int terminal = -1;
    // The child gets the new terminal as its standard input, output and error; the parent reads
    // and writes it through `terminal`.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    // The child must never return into the test, or two processes would run the remaining tests.
    // Each path ends in execv or in _exit, which skips the exit handlers and buffers copied from
    // the parent. Statuses 126 and 127 tell a failed set-up from a failed start, and neither
    // equals a status expected below.
    if (child == 0) {
        // Standard output away from the terminal; stderr stays on it.
        if (!freopen("/dev/null", "w", stdout) || chdir(where.c_str()) != 0)
            _exit(126);
        // The scans must run with neither a display nor a Qt platform chosen by the environment of
        // whoever runs the tests.
        unsetenv("DISPLAY");
        unsetenv("QT_QPA_PLATFORM");
        execv(ORBITPLOT_BINARY, argv.data());
        _exit(127);
    }
    QByteArray shown;
    char buffer[512];
    if (*c.counts) {
        // Searches everything read so far and not just the last piece, since a read may end in the
        // middle of a word.
        while (!(shown.contains(c.counts) && shown.contains(" left"))) {
            const ssize_t n = read(terminal, buffer, sizeof buffer);
            // On Linux, reading a terminal whose other side is closed fails with an error instead
            // of returning 0, so both mean the end. A program that stops early thus leaves the
            // loop and fails the check below.
            if (n <= 0)
                break;
            shown.append(buffer, n);
        }
        EXPECT_TRUE(shown.contains(c.counts) && shown.contains(" left")) << shown.toStdString();
    } else {
        // Thumbnails written and the render of another running, a process
        // of the search's own: the signal goes to the search alone, as
        // kill sends it.
        const QString children = QStringLiteral("/proc/%1/task/%1/children").arg(child);
        QByteArray running;
        // Waits for both at once: a child running and at least two thumbnails in the folder. With
        // one thumbnail and a child it goes on waiting, so that the signal finds finished files to
        // remove as well as a render to stop.
        while ((running.trimmed().isEmpty() || programrun::entries(folder.filePath("thumbs")).size() < 2) &&
               QFile::exists(children)) {
            QFile file(children);
            running = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            QThread::msleep(5);
        }
        ASSERT_FALSE(running.trimmed().isEmpty()) << "no thumbnail drawn";
    }
    // A positive process number reaches that process alone and not its group, unlike Ctrl+C on a
    // terminal.
    kill(child, c.signal);
    // Reads on until the terminal closes: this collects the closing message, and keeps the program
    // from blocking on a full terminal while it cleans up.
    for (;;) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0)
            break;
        shown.append(buffer, n);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Closed only after the child has ended, because closing this side hangs up the terminal and
    // would send the child a SIGHUP of its own.
    close(terminal);
    // A shell reports 128 plus the signal for a process killed by it as well, so the status alone
    // could not be trusted to mean an orderly exit; this tells the two apart.
    EXPECT_TRUE(WIFEXITED(status)) << "it died of the signal, without its clean-up";
    EXPECT_EQ(WEXITSTATUS(status), 128 + c.signal);
    EXPECT_TRUE(shown.contains("orbitplot: interrupted; no file written")) << shown.toStdString();
    EXPECT_EQ(programrun::entries(folder.path()), QStringList{"thumbs"});
    // Thumbnails finished before the signal must be gone too, not only the one being drawn.
    EXPECT_TRUE(programrun::entries(folder.filePath("thumbs")).isEmpty());
}

// The scans are sized to be still running when the signal comes: 64x8000 is 512000 pixels, each of
// 200000 steps. The last search is the exception, small enough to finish its walks and reach its
// thumbnails. In the piece, 7999 is the last of 8000 rows.
INSTANTIATE_TEST_SUITE_P(
    Scan, ScanSignalled,
    ::testing::Values(
        SignalCase{"orbit_diagram_render_INT",
                   SIGINT,
                   {"--orbit-diagram", "gain:0.6:1.0", "--render", "d.png", "--size", "40000x64", "--steps",
                    "10000000"},
                   " columns, "},
        SignalCase{"lyapunov_map_render_TERM",
                   SIGTERM,
                   {lyapunov, ranges, "--render", "l.png", "--size", "64x8000", "--steps", "200000", "--legend"},
                   " pixels, "},
        SignalCase{"lyapunov_map_export_INT",
                   SIGINT,
                   {lyapunov, ranges, "--export", "l.npy", "--size", "64x8000", "--steps", "200000"},
                   " pixels, "},
        SignalCase{"lyapunov_map_piece_export_TERM",
                   SIGTERM,
                   {lyapunov, ranges, "--export", "p.npy", "--size", "64x8000", "--steps", "200000",
                    "--tile-range", "100:7999"},
                   " pixels, "},
        SignalCase{"section_render_TERM",
                   SIGTERM,
                   {"--section", "y=0", "--render", "s.png", "--steps", "1000000000000"},
                   "% done"},
        SignalCase{"search_render_INT",
                   SIGINT,
                   {"--search", "10000000", "--steps", "1000000", "--render", "thumbs/"},
                   " members, "},
        SignalCase{"search_thumbnails_TERM",
                   SIGTERM,
                   {"--search", "20000", "--steps", "6000", "--render", "thumbs/"},
                   ""}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ScanRun, AnOrbitDiagramIsAPaletteImageOfItsSize)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto made = run({"--orbit-diagram", "gain:0.6:1.0", "--render", "d.png", "--size", "64x48", "--steps",
                           "3000", "--colours", "magma", "--coordinate", "screen", "--view", "0,0,90"},
                          folder.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // Progress belongs on a terminal; with its error output captured, a successful scan stays
    // silent.
    EXPECT_TRUE(made.err.isEmpty()) << made.err.toStdString();
    const QByteArray png = contents(folder.filePath("d.png"));
    // The 8 bytes of signature and the 25 of the header chunk, so that every offset read below
    // exists.
    ASSERT_GT(png.size(), 33);
    EXPECT_EQ(png.mid(1, 3), QByteArray("PNG"));
    // The header's width and height, and colour type 3, a palette.
    EXPECT_EQ(png.mid(16, 8), QByteArray("\x00\x00\x00\x40\x00\x00\x00\x30", 8));
    // Follows the width, the height and, at byte 24, the bit depth.
    EXPECT_EQ(png[25], 3);
}

} // namespace
