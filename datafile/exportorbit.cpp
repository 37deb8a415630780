#include "exportorbit.h"

#include "files/safewrite.h"
#include "files/writebehind.h"

#include "orbit/walkorbit.h"

namespace datafile {

namespace {

// Rows are handed to the file a megabyte or so at a time.
constexpr std::size_t flushSize = std::size_t(1) << 20;
constexpr std::int64_t chunk = std::int64_t(1) << 20;

} // namespace

void exportOrbit(const ExportRequest& request, DataFormat format, const std::string& path,
                 const ExportProgress& progress, const std::function<void()>& beforeCommit,
                 const files::WarningSink& warn)
{
    files::StreamedFile file(path, files::StreamedFile::InPlace::Refused, warn);
    files::WriteBehind writing(file);
    std::string rows;
    rows.reserve(flushSize + 4096);
    if (format == DataFormat::Csv)
        rows += csvHeader;
    else if (format == DataFormat::Npy)
        rows += npyHeader(request.steps - request.skip);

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
    writing.write(rows);
    writing.finish();
    file.commit(beforeCommit);
}

} // namespace datafile
