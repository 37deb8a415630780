/*
 * Carries out the scan jobs: joining saved pieces into a whole map, searching for chaotic members,
 * and making a section, an orbit diagram or a Lyapunov map. Results are turned into PNG or array
 * bytes in memory and handed over in one write, while the search runs this program again for each
 * thumbnail. Signals are set up before any work, and the long scans and the writes are given
 * endSignals::throwIfCaught. An interruption therefore travels as an exception to the outer catch
 * of runScanJob(), which turns it into the exit status.
 */
#include "scanjob.h"

#include "cli/arguments.h"
#include "cli/scanrecipe.h"
#include "endsignals.h"
#include "failure.h"
#include "printout.h"
#include "progressline.h"
#include "scanpicture.h"

#include "datafile/arrayfile.h"
#include "files/failure.h"
#include "files/safewrite.h"
#include "imagefile/palettewriter.h"
#include "parallel/threadcount.h"
#include "parallel/workcrew.h"
#include "render/recipe.h"
#include "scan/lyapunovmap.h"
#include "scan/orbitdiagram.h"
#include "scan/scantiles.h"
#include "scan/search.h"
#include "scan/section.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

namespace app {

namespace {

// The picture with its recipe, where it has one (scanrecipe.h).
void writePicture(const ScanPicture& picture, const std::string& recipe, const std::string& path)
{
    // The PNG is gathered whole before anything is written, so a failure while encoding leaves
    // `path` untouched.
    std::string bytes;
    imagefile::TextChunks text{{"Software", "orbitplot " ORBITPLOT_VERSION}};
    if (!recipe.empty())
        text.push_back({render::recipeKey, recipe});
    const int width = picture.size.width();
    imagefile::writePalettePng(
        picture.size, picture.colours, text,
        [&](int y, std::uint32_t* index) {
            // The indices take one byte a pixel with no padding between rows: at width 100, row 3
            // starts at byte 300. The casts come before the product so that a large picture does
            // not overflow int. The copy widens each index to the 32 bits the writer takes.
            const std::uint8_t* row = picture.indices.data() + std::size_t(y) * std::size_t(width);
            std::copy(row, row + width, index);
        },
        [&](const std::string& more) { bytes += more; });
    files::writeBytes(bytes, path, endSignals::throwIfCaught, warnWritten);
}

void writeArray(const std::string& bytes, const std::string& path)
{
    files::writeBytes(bytes, path, endSignals::throwIfCaught, warnWritten);
}

// A piece that cannot be read, or is none of a scan's.
struct PieceRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The whole of the file at `path`, the bytes of its name, or why it cannot
// be read, as the system says it.
bool readWhole(const std::string& path, std::string& bytes, std::string& why)
{
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat status {};
    // A directory can be opened for reading, and only the read would fail, so it is turned away
    // here with a message of its own.
    if (::fstat(file, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(file);
        why = "file to open is a directory";
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(file, buffer, sizeof buffer);
        // A signal that arrived before any byte was read is no error, so the read is tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Adds to what `bytes` holds, so the caller passes an empty string.
        bytes.append(buffer, std::size_t(got));
    }
    ::close(file);
    return true;
}

// The pieces named, read and checked, or the refusal that ends the job.
// `names` as the user gave them; `shown` as messages name them; `recipe`
// the whole scan's that every one of them keeps (or none keeps).
std::vector<scan::ScanPiece> readPieces(const std::vector<std::string>& names, const std::vector<std::string>& shown,
                                        std::string& recipe)
{
    std::vector<scan::ScanPiece> pieces;
    // The two lists run in step: names[k] is opened and shown[k] is what messages call it, so
    // `shown` must be no shorter than `names`.
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = shown[k];
        std::string bytes;
        std::string why;
        if (!readWhole(names[k], bytes, why))
            throw PieceRefused("cannot read the piece " + name + ": " + why);
        const auto array = datafile::readNpyArray(bytes, why);
        if (!array)
            throw PieceRefused("the piece " + name + " is " + why);
        // An array without piece data counts as having an empty recipe, so it does not mix with
        // pieces that carry one.
        const std::string pieceRecipe = array->piece ? array->piece->recipe : std::string();
        // The first piece sets the recipe that the later ones are compared with.
        if (pieces.empty())
            recipe = pieceRecipe;
        else if (pieceRecipe != recipe)
            throw PieceRefused("the piece " + name + " is of another scan than " +
                               pieces.front().name + ": their recipes differ");
        scan::ScanPiece piece;
        piece.name = name;
        // Without piece data the array stands for a whole scan: it starts at row 0 and its own
        // rows are all the rows.
        piece.firstRow = array->piece ? array->piece->firstRow : 0;
        piece.allRows = array->piece ? array->piece->allRows : array->rows;
        piece.rows = array->rows;
        piece.columns = array->columns;
        // Moved rather than copied, so that a large array is not held twice.
        piece.values = std::move(array->values);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}


// One line of a member found: its index, exponents, dimension and the
// --set that makes it of the window's map.
std::string foundLine(const scan::ChaoticMember& member)
{
    // For example, index 12 with exponents 0.9056, 0 and -14.5723 gives "member 12: exponents
    // 0.9056 0 -14.5723, Kaplan-Yorke 2.0621,". snprintf would cut a longer text to fit the
    // buffer.
    char figures[160];
    std::snprintf(figures, sizeof figures, "member %lld: exponents %.6g %.6g %.6g, Kaplan-Yorke %.4f,",
                  static_cast<long long>(member.index), member.exponents[0], member.exponents[1],
                  member.exponents[2], member.kaplanYorke);
    std::string line = figures;
    // An empty text means there is nothing to set, and the line then names the window's map
    // instead.
    const std::string set = orbit::setText(member.map);
    return line + (set.empty() ? " the window's map" : " --set " + set) + "\n";
}

// A thumbnail of the member, its recipe in it, over the steps the search
// walked it, drawn by this program as --render draws one: run again, so
// that the picture is a render's in every byte. Its path, once written.
std::string drawThumbnail(const scan::ChaoticMember& member, const scan::SearchRequest& search,
                          const std::string& folder)
{
    // Looked at before each render, so that no new one starts once a signal is caught.
    endSignals::throwIfCaught();
    // The folder is put in front as it stands and must bring its own closing slash: "out/" and
    // member 12 give "out/member-12.png".
    const std::string path = folder + "member-" + std::to_string(member.index) + ".png";
    std::vector<std::string> words{"orbitplot", "--render", path, "--size", "256x192", "--fit", "--plain",
                                   "--density", "--colours", "magma", "--steps", std::to_string(search.steps),
                                   "--skip", std::to_string(search.skip)};
    if (const std::string set = orbit::setText(member.map); !set.empty()) {
        words.push_back("--set");
        words.push_back(set);
    }
    // These pointers lead into the strings of `words`, which must not change or go away before the
    // spawn. The list ends with the null pointer that posix_spawn needs.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // /proc/self/exe is the running program itself, whatever the search path holds; "orbitplot" is
    // only its argv[0]. posix_spawn returns the error number itself, so anything but 0 is a
    // failure.
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ) != 0)
        throw files::WriteError(path, "cannot start the render");
    int status = 0;
    // A signal to the search alone ends its render too, which then
    // leaves no file; the search waits for it to.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        if (const int signal = endSignals::caught())
            ::kill(child, signal);
    // The exit status means something only after a normal exit, so that is tested first. A render
    // ended by a signal counts as not written.
    const bool written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (endSignals::caught()) {
        // Caught as the render ended: its thumbnail goes with the others.
        if (written)
            ::unlink(path.c_str());
        // Throws, so an interrupted render is not reported as a failed one below.
        endSignals::throwIfCaught();
    }
    if (!written)
        throw files::WriteError(path, "its render failed");
    return path;
}

} // namespace

int runScanJob(const cli::CommandLine& commandLine, ClosedAtStart closed)
{
    // The command line must hold a scan when this is called.
    const cli::ScanLine& line = *commandLine.scan;
    // For a search the render path is the thumbnails' folder, not a file.
    const std::string path = line.renderPath.empty() ? line.exportPath : line.renderPath;
    if (path == "-" && closed.output)
        return fail(files::cannotWrite(path, std::strerror(EBADF)), EXIT_FAILURE);
    // Ignored signals stay ignored in a spawned program, so the thumbnails' renders start with
    // these two ignored as well.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    endSignals::catchAll();
    try {
        if (line.kind == cli::ScanLine::Kind::Assemble) {
            std::vector<scan::ScanPiece> pieces;
            std::string walk;
            // A refused piece ends with the usage status and its own message; other exceptions go
            // on to the outer catch.
            try {
                pieces = readPieces(line.pieces, line.pieces, walk);
            } catch (const PieceRefused& refusal) {
                return fail(std::string(refusal.what()), usageFailure);
            }
            // Both sizes are read before the pieces are moved away below. There must be at least
            // one piece, whose sizes stand for the whole map.
            const std::int64_t columns = pieces.front().columns;
            const std::int64_t rows = pieces.front().allRows;
            std::string why;
            const std::vector<double> whole = scan::assemblePieces(std::move(pieces), why);
            // The returned values count only if `why` stayed empty.
            if (!why.empty())
                return fail("--assemble: " + why, usageFailure);
            files::checkWritable(path);
            if (!line.exportPath.empty())
                writeArray(datafile::npyArray(whole, rows, columns), path);
            else
                writePicture(lyapunovPicture(whole, int(columns), int(rows), line.legend, line.background),
                             walk.empty() ? std::string() : cli::scanRecipe(walk, line), path);
            return EXIT_SUCCESS;
        }
        if (line.kind == cli::ScanLine::Kind::Search) {
            // The members' numbers are not known yet, so a sample name tries the folder. Otherwise
            // one that cannot be written to would show only after the long search.
            if (!line.renderPath.empty())
                files::checkWritable(line.renderPath + "member-0.png");
            // A thread count of 0 leaves the choice to idealThreadCount().
            parallel::WorkCrew crew(line.threads ? line.threads : parallel::idealThreadCount());
            std::vector<scan::ChaoticMember> found;
            {
                // The block ends the progress line before any thumbnail is drawn or figure
                // printed.
                ProgressLine progress(stderr, ProgressLine::Counting::Walks);
                found = scan::searchForChaos(line.search, crew,
                                             {[&](std::int64_t done, std::int64_t all) { progress.show(done, all); },
                                              endSignals::throwIfCaught});
            }
            std::string text;
            // Holds the finished thumbnails only, so that an interruption can remove them;
            // drawThumbnail() deals with the one it is working on.
            std::vector<std::string> drawn;
            try {
                for (const scan::ChaoticMember& member : found) {
                    if (!line.renderPath.empty())
                        drawn.push_back(drawThumbnail(member, line.search, line.renderPath));
                    // The lines are gathered and printed after the last thumbnail, so an
                    // interrupted search prints no members.
                    text += foundLine(member);
                }
            } catch (const orbitplot::Interrupted&) {
                // Interrupted, the search leaves none of its thumbnails.
                for (const std::string& thumbnail : drawn)
                    ::unlink(thumbnail.c_str());
                // Passed on so that the outer catch gives the status of an interrupted job.
                throw;
            }
            // A search that finds nothing prints nothing and still succeeds.
            return text.empty() ? EXIT_SUCCESS : print(text, closed);
        }
        // Tried before the scan, so that an output that cannot be written does not cost the whole
        // walk first.
        files::checkWritable(path);
        // The walk's options alone go into an exported piece, while the full recipe goes into a
        // picture.
        const std::string walk = cli::scanWalkOptions(line);
        const std::string recipe = cli::scanRecipe(walk, line);
        if (line.kind == cli::ScanLine::Kind::Section) {
            // One orbit, one walk: nothing to share out.
            const scan::SectionRequest& request = line.section;
            std::vector<std::array<double, 2>> crossings;
            {
                ProgressLine progress(stderr);
                crossings = scan::sectionCrossings(
                    request, {[&](std::int64_t done, std::int64_t all) { progress.show(done, all); },
                              endSignals::throwIfCaught});
            }
            // The counts and the picture must be given the same width and height, as the counts
            // are laid out by them.
            writePicture(diagramPicture(scan::sectionCounts(crossings, request.width, request.height), request.width,
                                        request.height, line.style, line.background),
                         recipe, path);
            return EXIT_SUCCESS;
        }
        // Made only now, since a section has returned by here without needing threads.
        parallel::WorkCrew crew(line.threads ? line.threads : parallel::idealThreadCount());
        if (line.kind == cli::ScanLine::Kind::OrbitDiagram) {
            const scan::OrbitDiagramRequest& request = line.diagram;
            scan::OrbitDiagram diagram;
            {
                ProgressLine progress(stderr, ProgressLine::Counting::Columns);
                diagram = scan::orbitDiagram(request, crew,
                                             {[&](std::int64_t done, std::int64_t all) { progress.show(done, all); },
                                              endSignals::throwIfCaught});
            }
            writePicture(diagramPicture(diagram.counts, request.width, request.height, line.style, line.background),
                         recipe, path);
            return EXIT_SUCCESS;
        }
        // Any kind not handled above is taken as a Lyapunov map.
        const scan::LyapunovMapRequest& request = line.lyapunov;
        std::vector<double> exponents;
        {
            ProgressLine progress(stderr, ProgressLine::Counting::Pixels);
            exponents = scan::lyapunovMap(request, crew,
                                          {[&](std::int64_t done, std::int64_t all) { progress.show(done, all); },
                                           endSignals::throwIfCaught});
        }
        if (!line.exportPath.empty()) {
            // A negative last row means down to the bottom. Both ends are included: at height 600,
            // rows 200 to -1 become 200 to 599, which is 400 rows.
            const int lastRow = request.lastRow < 0 ? request.height - 1 : request.lastRow;
            const std::int64_t rows = lastRow - request.firstRow + 1;
            // readPieces() takes these three back as the first row, the height of the whole scan
            // and the recipe to compare. Storing the walk alone lets --assemble build the
            // picture's recipe with its own line's options.
            const auto piece = line.tiled ? std::optional<datafile::ArrayPiece>(
                                                datafile::ArrayPiece{request.firstRow, request.height, walk})
                                          : std::nullopt;
            writeArray(datafile::npyArray(exponents, rows, request.width, piece), path);
        } else {
            writePicture(lyapunovPicture(exponents, request.width, request.height, line.legend, line.background),
                         recipe, path);
        }
    } catch (...) {
        return failedWork(std::current_exception(), "interrupted; no file written", "for the scan");
    }
    return EXIT_SUCCESS;
}

} // namespace app
