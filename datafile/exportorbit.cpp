/*
 * Walks an orbit and streams its points after the skip into a file of the chosen format. Rows
 * gather in a string that goes to WriteBehind whenever it passes flushSize, and once more at the
 * end; finish comes next, and commit last. Point clouds take a path of their own, because a
 * colouring by depth must know the whole range before the first point is written and so walks the
 * orbit twice.
 */
#include "exportorbit.h"

#include "files/safewrite.h"
#include "files/writebehind.h"

#include "orbit/walkorbit.h"

#include <utility>

namespace datafile {

namespace {

// Rows are handed to the file a megabyte or so at a time.
constexpr std::size_t flushSize = std::size_t(1) << 20;
constexpr std::int64_t chunk = std::int64_t(1) << 20;

// The least and greatest depth of the points to be written, walked once
// before them.
std::pair<double, double> depthRange(const ExportRequest& request, const ExportProgress& progress)
{
    const orbit::ViewTurns turns = orbit::turnsOf(request.view);
    double least = 0, greatest = 0;
    // The first point sets both ends, so depths of 3 and 5 give 3 to 5 and not 0 to 5. With no
    // points the range stays 0 to 0.
    bool first = true;
    orbit::walkOrbitAfter(
        request.skip, request.steps, request.view, request.map,
        [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t) {
            const double depth = orbit::depthOf(state, turns);
            if (first || depth < least)
                least = depth;
            if (first || depth > greatest)
                greatest = depth;
            first = false;
        },
        [&](std::int64_t done) {
            // This walk is the first half of the work: of 10000 steps, the last report is 5000.
            if (progress)
                progress(done / 2, request.steps);
        },
        chunk);
    return {least, greatest};
}

void exportPointCloud(const ExportRequest& request, DataFormat format, files::StreamedFile& file,
                      const ExportProgress& progress)
{
    // The headers state this count before any point is written, so it has to equal the number of
    // points that the walk gives.
    const std::int64_t points = request.steps - request.skip;
    // Colours need both the PLY format and a colour function; otherwise the header declares none
    // and none are appended.
    const PointColouring by = format == DataFormat::Ply && request.colours.colourAt ? request.colours.by
                                                                                   : PointColouring::None;
    const auto [least, greatest] =
        by == PointColouring::Depth ? depthRange(request, progress) : std::pair<double, double>{0, 0};
    const orbit::ViewTurns turns = orbit::turnsOf(request.view);
    const bool twice = by == PointColouring::Depth;

    files::WriteBehind writing(file);
    std::string bytes;
    // The spare bytes let the row that crosses flushSize fit without a new allocation.
    bytes.reserve(flushSize + 4096);
    bytes += format == DataFormat::Ply ? plyHeader(points, by != PointColouring::None) : vtkHeader(points);
    orbit::walkOrbitAfter(
        request.skip, request.steps, request.view, request.map,
        [&](orbit::TwipsPoint, const orbit::Point3& state, std::int64_t step) {
            if (format == DataFormat::Vtk) {
                appendVtkPoint(bytes, state);
            } else {
                appendPlyPoint(bytes, state);
                // Time runs from 0 at the first point to 1 at the last: with a skip of 1000 and
                // 10000 steps, step 1001 gives 0 / 8999 and step 10000 gives 8999 / 8999. A single
                // point, or a cloud of one depth, takes 0 instead of dividing by zero.
                if (by == PointColouring::Time)
                    appendPlyColour(bytes, request.colours.colourAt(
                                               points > 1 ? double(step - request.skip - 1) / double(points - 1) : 0));
                else if (by == PointColouring::Depth)
                    appendPlyColour(bytes, request.colours.colourAt(
                                               greatest > least
                                                   ? (orbit::depthOf(state, turns) - least) / (greatest - least)
                                                   : 0));
            }
            if (bytes.size() >= flushSize)
                writing.write(bytes);
        },
        [&](std::int64_t done) {
            // After a depth walk the reports go on from the half: of 10000 steps, 0 done reads
            // 5000 and all done reads 10000.
            if (progress)
                progress(twice ? request.steps - (request.steps - done) / 2 : done, request.steps);
        },
        chunk);
    if (format == DataFormat::Vtk) {
        // The cells follow all the points, one for each by its index, so they need no further
        // walk.
        bytes += vtkCellsHeader(points);
        for (std::int64_t point = 0; point < points; ++point) {
            appendVtkCell(bytes, point);
            if (bytes.size() >= flushSize)
                writing.write(bytes);
        }
    }
    writing.write(bytes);
    writing.finish();
}

} // namespace

void exportOrbit(const ExportRequest& request, DataFormat format, const std::string& path,
                 const ExportProgress& progress, const std::function<void()>& beforeCommit,
                 const files::WarningSink& warn)
{
    // An exception during the walk leaves this function before commit is reached.
    files::StreamedFile file(path, files::StreamedFile::InPlace::Refused, warn);
    if (format == DataFormat::Ply || format == DataFormat::Vtk) {
        exportPointCloud(request, format, file, progress);
        file.commit(beforeCommit);
        return;
    }
    files::WriteBehind writing(file);
    std::string rows;
    rows.reserve(flushSize + 4096);
    // Bin gets no header, and its rows are the same as npy's.
    if (format == DataFormat::Csv)
        rows += csvHeader;
    else if (format == DataFormat::Npy)
        rows += npyHeader(request.steps - request.skip);

    // Chosen once, before the walk; both functions take the same arguments.
    const auto append = format == DataFormat::Csv ? appendCsvRow : appendBinaryRow;
    orbit::walkOrbitAfter(
        request.skip, request.steps, request.view, request.map,
        [&](orbit::TwipsPoint at, const orbit::Point3& state, std::int64_t step) {
            append(rows, step, state, at);
            if (rows.size() >= flushSize)
                writing.write(rows);
        },
        [&](std::int64_t done) {
            if (progress)
                progress(done, request.steps);
        },
        chunk);
    // Hands over what is left below flushSize, which the walk has not passed on.
    writing.write(rows);
    writing.finish();
    file.commit(beforeCommit);
}

} // namespace datafile
