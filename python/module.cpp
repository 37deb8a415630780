// The Python module: the program's walk, pictures, analysis and scans,
// their options the command line's, read by its own parser.

#include "interruptible.h"
#include "words.h"

#include "analysis/analyseorbit.h"
#include "analysis/report.h"
#include "app/crashnote.h"
#include "errors/errors.h"
#include "orbit/resumablewalk.h"
#include "parallel/threadcount.h"
#include "parallel/workcrew.h"
#include "render/drawwalk.h"
#include "render/placement.h"
#include "render/plan.h"
#include "render/renderorbit.h"
#include "renderfile/writepicture.h"
#include "scan/lyapunovmap.h"
#include "scan/orbitdiagram.h"
#include "shading/densitymap.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "picture/image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace orbitplotpython {

namespace {

// An array of `rows` x `columns` over memory of its own, which the array
// owns and gives back.
template <class T>
struct OwnedArray {
    // Null once release() has handed the memory over, which makes the destructor's delete[] do
    // nothing.
    T* values = nullptr;
    std::int64_t rows = 0;
    std::int64_t columns = 0;

    OwnedArray(std::int64_t r, std::int64_t c) : rows(r), columns(c)
    {
        // An empty array still gets one element: 0 rows of 3 columns give a count of 1, so there
        // is always a block for the capsule to own.
        const std::size_t count = std::size_t(std::max<std::int64_t>(r * c, 1));
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        // The elements of a plain number type start out uninitialised, so whoever fills the array
        // must write every row before release().
        values = new T[count];
    }
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;
    ~OwnedArray() { delete[] values; }

    // The NumPy array that takes the memory over.
    py::array_t<T> release()
    {
        // From here the capsule owns the block and frees it when the last NumPy array over it
        // goes. Its deleter captures nothing, since a capsule takes a plain function pointer. This
        // makes Python objects, so the GIL must be held.
        T* taken = std::exchange(values, nullptr);
        py::capsule owner(taken, [](void* memory) { delete[] static_cast<T*>(memory); });
        return py::array_t<T>({py::ssize_t(rows), py::ssize_t(columns)}, taken, owner);
    }
};

// The walk that --export walks: its steps, skip and map as the parser
// reads them, the view its rows' points are projected from.
struct WalkLine {
    std::int64_t steps = 0;
    std::int64_t skip = 0;
    orbit::ViewFields view;
    orbit::MapParameters map;
};

WalkLine walkLine(py::handle steps, py::handle skip, py::handle params)
{
    std::vector<std::string> words{"orbitplot", "--export", "walk.npy", "--steps", wordOf(steps, "steps"), "--skip",
                                   wordOf(skip, "skip")};
    if (!params.is_none()) {
        if (!py::isinstance<py::dict>(params))
            throw py::type_error("params is a dict of the map's parameters, NAME: VALUE");
        // An empty dict would become an empty word after --set, so it is treated as if no params
        // were given.
        if (py::len(params) > 0) {
            words.push_back("--set");
            words.push_back(wordOf(params, "set"));
        }
    }
    const cli::CommandLine line = parsedLine(words);
    // The skip is held to at most steps, so steps - skip is never negative: 100 steps with a skip
    // of 150 give a skip of 100 and an array of 0 rows.
    return {line.picture.steps, std::min(line.skip, line.picture.steps), render::Plan(line.picture).view,
            line.picture.map};
}

// Walks `walk` on by `rows` rows into an array of its own.
py::array_t<double> walkRows(orbit::ResumableWalk& walk, std::int64_t skip, std::int64_t rows)
{
    // If the walk is called off or fails, the exception leaves through this object, whose
    // destructor frees the half-filled block.
    OwnedArray<double> states(rows, 3);
    // walkTo takes the number of the step to stop at, not a count of steps. With a skip of 1000
    // and chunks of 500 rows, the first call has stepsDone() at 0 and goes to 1500, the second
    // starts from 1500 and goes to 2000. The max adds the skipped steps only while the walk has
    // not yet passed them.
    const std::int64_t upto = std::max(walk.stepsDone(), skip) + rows;
    runInterruptible([&](const CallOff& callOff) {
        double* next = states.values;
        // The projected point is ignored: the rows hold the map's own three-variable state. The
        // write pointer moves on by one row of three doubles per call, so the callback has to come
        // exactly `rows` times to fill the array.
        walk.walkTo(
            upto,
            [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t) {
                next[0] = state.x;
                next[1] = state.y;
                next[2] = state.z;
                next += 3;
            },
            [&](std::int64_t) { callOff.check(); });
    });
    // The worker has been joined and the GIL is held again, as making the NumPy array needs.
    return states.release();
}

// One walk, used once: the whole range after the skip comes out as a single array, so memory grows
// with steps - skip at 24 bytes a row. WalkChunks does the same walk in bounded pieces.
py::array_t<double> walkStates(py::object steps, py::object skip, py::object params)
{
    const WalkLine line = walkLine(steps, skip, params);
    orbit::ResumableWalk walking(line.view, line.skip, line.map);
    return walkRows(walking, line.skip, line.steps - line.skip);
}

// The walk a chunk of rows at a time, each chunk an array of its own.
class WalkChunks {
public:
    WalkChunks(const WalkLine& line, std::int64_t chunk)
        : m_walk(line.view, line.skip, line.map), m_skip(line.skip), m_rows(line.steps - line.skip), m_chunk(chunk)
    {
        // Checked on construction, so a bad size raises at the walk_chunks call and not at the
        // first chunk. A chunk of 0 would never bring m_done up to m_rows, and the iteration would
        // not end.
        if (chunk < 1)
            throw py::value_error("chunk is a number of rows, at least 1");
    }

    py::array_t<double> next()
    {
        const std::lock_guard lock(m_mutex);
        if (m_done >= m_rows)
            throw py::stop_iteration();
        // The last chunk is cut to what remains: 2,500,000 rows in chunks of 1,048,576 come as two
        // full chunks and one of 402,848.
        const std::int64_t rows = std::min(m_chunk, m_rows - m_done);
        py::array_t<double> states = walkRows(m_walk, m_skip, rows);
        // Counted only after walkRows has returned, so rows that were never handed out are not
        // taken as done.
        m_done += rows;
        return states;
    }

private:
    std::mutex m_mutex;
    orbit::ResumableWalk m_walk;
    std::int64_t m_skip;
    std::int64_t m_rows;
    std::int64_t m_chunk;
    // Rows handed out so far; the skipped steps are not among them, as m_rows leaves them out too.
    std::int64_t m_done = 0;
};

// The render's words: a picture written to `path`, as the keywords ask.
std::vector<std::string> renderWords(const std::string& path, const py::dict& options)
{
    // The path is the word right after --render, and the keywords follow it as further options.
    std::vector<std::string> words{"orbitplot", "--render", path};
    appendWords(words, options);
    return words;
}

// A picture's pixels as a NumPy array: rows, columns and its channels,
// three where it is opaque, four where it has alpha; 8 bits a channel, or
// 16 where the picture has them.
template <class T>
py::array_t<T> pixelsOf(const picture::Image& image, int channels)
{
    const int width = image.width();
    const int height = image.height();
    py::array_t<T> pixels({py::ssize_t(height), py::ssize_t(width), py::ssize_t(channels)});
    T* out = pixels.mutable_data();
    // Bytes of pixels in one row. The image must already be in a format of `channels` channels of
    // type T, because the rows are copied as raw memory with no conversion.
    const std::size_t row = std::size_t(width) * std::size_t(channels) * sizeof(T);
    // Rows are copied one at a time because the array is packed tight, while each scan line is
    // asked for by its own address and may be followed by padding.
    for (int y = 0; y < height; ++y)
        std::memcpy(out + std::size_t(y) * std::size_t(width) * std::size_t(channels), image.constScanLine(y), row);
    return pixels;
}

// Chooses the element type and channel count from the picture: more than 32 bits a pixel gives
// uint16, anything else uint8, and an alpha channel gives four channels where there would be
// three. Each branch converts first to a format whose memory order is red, green, blue, so the
// array does not depend on the picture's own layout.
py::array pictureArray(const picture::Image& picture)
{
    const bool alpha = picture.hasAlphaChannel();
    if (picture.depth() > 32) {
        if (alpha)
            return pixelsOf<std::uint16_t>(picture.convertToFormat(picture::Format::RGBA64), 4);
        // At 16 bits an opaque pixel is still taken as four channels, so the fourth is sliced off
        // in NumPy. The slice alone would be a view with gaps that keeps the larger array alive;
        // the copy is a compact array of three channels.
        const picture::Image wide = picture.convertToFormat(picture::Format::RGBX64);
        py::array_t<std::uint16_t> four = pixelsOf<std::uint16_t>(wide, 4);
        return four[py::make_tuple(py::ellipsis(), py::slice(0, 3, 1))].attr("copy")();
    }
    if (alpha)
        return pixelsOf<std::uint8_t>(picture.convertToFormat(picture::Format::RGBA8888), 4);
    return pixelsOf<std::uint8_t>(picture.convertToFormat(picture::Format::RGB888), 3);
}

// The visits a density picture counts in each of its pixels, rows from
// the top, before they are shaded: placed and walked as the render places
// and walks them.
py::array_t<std::uint32_t> visitCounts(const render::RenderRequest& request)
{
    const render::Plan plan(request);
    const picture::Size size = plan.size;
    // Empty until the worker knows the placement: with fit set, the grid's origin and scale come
    // from a first walk that finds the orbit's bounds, and only then can the map be made.
    std::optional<shading::DensityMap> visits;
    runInterruptible([&](const CallOff& callOff) {
        // Handed to both the bounds walk and the counting walk, so Ctrl+C is answered in either
        // pass.
        const auto check = [&](std::int64_t, std::int64_t) { callOff.check(); };
        const render::Placement place =
            request.fit ? render::fittedTo(render::boundsWalk(request.steps, request.skip, plan.view, request.map, check),
                                           plan)
                        : render::centred(plan);
        visits.emplace(size, canvas::PixelGrid(place.origin, place.scale));
        render::countWalk(*visits, request.steps, request.skip, plan.view, request.map, check);
        // Called here for its effect, with the result dropped, so that whatever this first call
        // has to do is done on the worker and not below with the GIL held.
        visits->counts();
    });
    const std::span<const std::uint32_t> counted = visits->counts();
    // Python objects are made only from here on, after the worker has ended and the GIL is back.
    // The counts are copied because `visits` dies with this function.
    py::array_t<std::uint32_t> counts({py::ssize_t(size.height()), py::ssize_t(size.width())});
    std::copy(counted.begin(), counted.end(), counts.mutable_data());
    return counts;
}

py::array renderPicture(py::kwargs options)
{
    // counts=True: the density picture's visits, not its colours.
    const bool counts = options.contains("counts") && PyObject_IsTrue(options["counts"].ptr()) == 1;
    // Must go before renderWords runs, which would turn it into a --counts word for the parser.
    if (options.contains("counts"))
        PyDict_DelItemString(options.ptr(), "counts");
    // The render's words need an output path, but this function writes no file: the picture is
    // returned as an array. The format is settled as well, as it is for save().
    const cli::CommandLine line = parsedLine(renderWords("picture.png", options), true);
    if (line.animation)
        throw py::value_error("orbitplot.render makes one picture: --frames is for the program");
    if (counts) {
        // Tested on the parsed line and not on the keyword, so density counts as given however the
        // parser came by it, a recipe included.
        if (!line.picture.density)
            throw py::value_error("counts=True goes with density=True");
        return visitCounts(line.picture);
    }
    picture::Image picture;
    runInterruptible([&](const CallOff& callOff) {
        picture = render::renderOrbit(line.picture, [&](std::int64_t, std::int64_t) { callOff.check(); });
    });
    return pictureArray(picture);
}

// Gives the path as the bytes the file system uses. os.fsencode takes str, bytes and path objects
// alike, and a name that is not valid UTF-8 keeps its bytes.
std::string pathBytes(py::handle path)
{
    return py::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

void savePicture(py::object path, const py::kwargs& options)
{
    const std::string name = pathBytes(path);
    const cli::CommandLine line = parsedLine(renderWords(name, options), true);
    if (line.animation)
        throw py::value_error("orbitplot.save writes one picture: --frames is for the program");
    // The warn callback is called during the work, when this thread's GIL is released, so it only
    // stores the text. Python's warnings are issued further down, once the work is over.
    std::vector<std::string> warnings;
    runInterruptible([&](const CallOff& callOff) {
        renderfile::writePicture(line.picture, line.strips, line.format, line.path,
                                 {.progress = [&](std::int64_t, std::int64_t) { callOff.check(); },
                                  .beforeCommit = [&] { callOff.check(); },
                                  .warn = [&](const std::string& warning) { warnings.push_back(warning); },
                                  .memoryLeft = app::memoryLeft()});
    });
    // PyErr_WarnEx returns non-zero when the user's filters turn warnings into errors. That
    // exception is then raised, though writePicture has already finished, and the remaining
    // warnings are not issued.
    for (const std::string& warning : warnings)
        if (PyErr_WarnEx(PyExc_RuntimeWarning, warning.c_str(), 1) != 0)
            throw py::error_already_set();
}

// The scans: the orbit diagram's counts and the Lyapunov map's exponents,
// as the program computes them before it draws or writes them.
py::dict scanOf(const cli::CommandLine& line)
{
    const cli::ScanLine& scanLine = *line.scan;
    py::dict result;
    if (scanLine.kind == cli::ScanLine::Kind::OrbitDiagram) {
        const scan::OrbitDiagramRequest& request = scanLine.diagram;
        scan::OrbitDiagram diagram;
        runInterruptible([&](const CallOff& callOff) {
            // A thread count of 0 means the ideal count for the machine. The crew is made inside
            // the work, so it is also torn down there, before the GIL is taken back.
            parallel::WorkCrew crew(scanLine.threads ? scanLine.threads : parallel::idealThreadCount());
            diagram = scan::orbitDiagram(request, crew, {{}, [&] { callOff.check(); }});
        });
        py::array_t<std::uint32_t> counts({py::ssize_t(request.height), py::ssize_t(request.width)});
        std::copy(diagram.counts.begin(), diagram.counts.end(), counts.mutable_data());
        result["counts"] = counts;
        result["faulted_columns"] = diagram.faultedColumns;
        return result;
    }
    if (scanLine.kind == cli::ScanLine::Kind::LyapunovMap) {
        const scan::LyapunovMapRequest& request = scanLine.lyapunov;
        std::vector<double> exponents;
        runInterruptible([&](const CallOff& callOff) {
            parallel::WorkCrew crew(scanLine.threads ? scanLine.threads : parallel::idealThreadCount());
            exponents = scan::lyapunovMap(request, crew, {{}, [&] { callOff.check(); }});
        });
        // The number of rows is worked out from the result: 120,000 exponents at a width of 400
        // make 300 rows. The max keeps a width of 0 from dividing by zero.
        const py::ssize_t rows = py::ssize_t(exponents.size()) / std::max(request.width, 1);
        py::array_t<double> values({rows, py::ssize_t(request.width)});
        std::copy(exponents.begin(), exponents.end(), values.mutable_data());
        result["exponents"] = values;
        return result;
    }
    // Other kinds of scan parse like any other line and are refused only here, before any work has
    // begun.
    throw py::value_error("orbitplot.analyse scans the orbit diagram and the Lyapunov map; the other scans are the "
                          "program's");
}

py::dict analyseOrbit(const py::kwargs& options)
{
    // A scan is asked for by its option; its output named as the program
    // names it, so that the parser checks the rest as it would.
    if (options.contains("orbit_diagram") || options.contains("lyapunov_map")) {
        std::vector<std::string> words{"orbitplot"};
        appendWords(words, options);
        // The two scans are given different output words, an export for the map and a render for
        // the diagram. With both keywords present the map's choice is used. scanOf returns the
        // results as arrays and writes neither file.
        if (options.contains("lyapunov_map")) {
            words.push_back("--export");
            words.push_back("scan.npy");
        } else {
            words.push_back("--render");
            words.push_back("scan.png");
        }
        return scanOf(parsedLine(words));
    }
    std::vector<std::string> words{"orbitplot", "--analyse", "--json"};
    appendWords(words, options);
    const cli::CommandLine line = parsedLine(words);
    // An export keyword would pass the parser, so it is turned away here with a pointer to walk().
    if (!line.exportPath.empty())
        throw py::value_error("orbitplot.analyse gives the figures: orbitplot.walk gives the points");
    std::string report;
    runInterruptible([&](const CallOff& callOff) {
        const analysis::OrbitAnalysis figures = analysis::analyseOrbit(
            {.steps = line.picture.steps, .skip = line.skip, .view = render::Plan(line.picture).view,
             .map = line.picture.map},
            [&](std::int64_t, std::int64_t) { callOff.check(); });
        // The JSON text is made on the worker, as it needs no Python. It is parsed into Python
        // objects below, so the dict has the same keys and values as the program's report.
        report = analysis::jsonReport(figures);
    });
    return py::module_::import("json").attr("loads")(py::str(report));
}

} // namespace

} // namespace orbitplotpython

PYBIND11_MODULE(orbitplot, module)
{
    using namespace orbitplotpython;
    module.doc() = "The orbit of orbitplot's three-variable map: its walk, pictures, analysis and scans as NumPy "
                   "arrays. Keywords are the command line's options, '-' written '_'.";

    // Handlers are tried in order, so orbitplot::Error stands last: placed earlier, it would take
    // any type derived from it and turn it into RuntimeError. An exception that matches none of
    // them leaves the translator, and pybind11 offers it to its other ones, which is how
    // std::bad_alloc becomes MemoryError.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const orbitplot::OutOfMemory& shortage) {
            PyErr_SetString(PyExc_MemoryError, shortage.what());
        } catch (const orbitplot::Interrupted& interrupted) {
            PyErr_SetString(PyExc_KeyboardInterrupt, interrupted.what());
        } catch (const orbitplot::Fault& fault) {
            PyErr_SetString(PyExc_ArithmeticError, fault.what());
        } catch (const orbitplot::WriteFailure& failure) {
            PyErr_SetString(PyExc_OSError, failure.what());
        } catch (const orbitplot::Error& error) {
            PyErr_SetString(PyExc_RuntimeError, error.what());
        }
    });

    module.def("walk", &walkStates, py::arg("steps"), py::arg("skip") = 0, py::arg("params") = py::none(),
               "The states (x, y, z) of steps skip + 1 to steps of the orbit, as --export walks them: a float64 "
               "array of (steps - skip) x 3. params: the map's parameters, as --set gives them.");

    // No constructor is bound, so Python gets these objects only from walk_chunks. __iter__
    // returns the object itself, for which pybind11 finds the existing Python wrapper; a loop
    // therefore carries on from the rows already taken and does not start again.
    py::class_<WalkChunks, std::unique_ptr<WalkChunks>>(module, "WalkChunks")
        .def("__iter__", [](WalkChunks& chunks) -> WalkChunks& { return chunks; })
        .def("__next__", &WalkChunks::next);
    // The default chunk is 1,048,576 rows, which at three doubles a row is 24 MiB an array.
    module.def(
        "walk_chunks",
        [](py::object steps, py::object skip, py::object params, std::int64_t chunk) {
            // The mutex inside makes WalkChunks impossible to copy or move, so it is made on the
            // heap and handed over in the holder type its class_ names.
            return std::make_unique<WalkChunks>(walkLine(steps, skip, params), chunk);
        },
        py::arg("steps"), py::arg("skip") = 0, py::arg("params") = py::none(), py::arg("chunk") = 1 << 20,
        "The states of walk(), `chunk` rows at a time, each chunk an array of its own.");

    module.def("render", &renderPicture,
               "The picture --render draws, as an array of rows x columns x 3 (4 with alpha), uint8 (uint16 for "
               "--depth 16). Keywords: the options of --render, '-' as '_'.");
    module.def("save", &savePicture, py::arg("path"),
               "Writes the picture to `path` exactly as --render writes it, its recipe in it.");
    module.def("analyse", &analyseOrbit,
               "The figures of --analyse --json as a dict; with orbit_diagram or lyapunov_map, that scan's "
               "counts or exponents as an array.");
}
