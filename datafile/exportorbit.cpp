#include "exportorbit.h"

#include "files/safewrite.h"
#include "files/writebehind.h"

#include "orbit/walkorbit.h"

namespace datafile {

namespace {

// Rows are handed to the file a megabyte or so at a time.
constexpr std::size_t flushsize = std::size_t(1) << 20;
constexpr std::int64_t chunk = std::int64_t(1) << 20;

} // namespace

void exportorbit(const exportrequest& request, dataformat format, const QByteArray& path,
                 const exportprogress& progress, const std::function<void()>& beforecommit)
{
    files::StreamedFile file(path, files::StreamedFile::InPlace::Refused);
    files::WriteBehind writing(file);
    std::string rows;
    rows.reserve(flushsize + 4096);
    if (format == dataformat::csv)
        rows += csvheader;
    else if (format == dataformat::npy)
        rows += npyheader(request.steps - request.skip);

    const auto append = format == dataformat::csv ? appendcsvrow : appendbinaryrow;
    orbit::walkorbitafter(
        request.skip, request.steps, request.view,
        [&](orbit::twipspoint at, const orbit::point3& state, std::int64_t step) {
            append(rows, step, state, at);
            if (rows.size() >= flushsize)
                writing.write(rows);
        },
        [&](std::int64_t done) {
            if (progress)
                progress(done, request.steps);
            return true;
        },
        chunk);
    writing.write(rows);
    writing.finish();
    file.commit(beforecommit);
}

} // namespace datafile
