#include "exportorbit.h"

#include "files/safewrite.h"
#include "files/writebehind.h"

#include "orbit/faultwatch.h"
#include "orbit/orbitstep.h"
#include "orbit/weighttable.h"

#include <algorithm>

namespace datafile {

namespace {

// Rows are handed to the file a megabyte or so at a time.
constexpr std::size_t flushsize = std::size_t(1) << 20;
constexpr std::int64_t chunk = std::int64_t(1) << 20;

} // namespace

void exportorbit(const exportrequest& request, dataformat format, const QByteArray& path,
                 const exportprogress& progress, const std::function<void()>& beforecommit)
{
    files::streamedfile file(path, files::streamedfile::inplace::refused);
    files::writebehind writing(file);
    std::string rows;
    rows.reserve(flushsize + 4096);
    if (format == dataformat::csv)
        rows += csvheader;
    else if (format == dataformat::npy)
        rows += npyheader(request.steps - request.skip);

    const orbit::weighttable weight = orbit::butterflyweights();
    const orbit::viewturns turns = orbit::turnsof(request.view);
    orbit::faultwatch faults;
    orbit::point3 state;
    const auto append = format == dataformat::csv ? appendcsvrow : appendbinaryrow;
    for (std::int64_t done = 0; done < request.steps;) {
        const std::int64_t end = std::min(request.steps, done + chunk);
        for (std::int64_t step = done + 1; step <= end; ++step) {
            const orbit::twipspoint at =
                orbit::orbitstep<orbit::fwithoneexp>(state, weight, request.view, turns, faults, step);
            if (step <= request.skip)
                continue;
            append(rows, step, state, at);
            if (rows.size() >= flushsize)
                writing.write(rows);
        }
        done = end;
        if (progress)
            progress(done, request.steps);
    }
    writing.write(rows);
    writing.finish();
    file.commit(beforecommit);
}

} // namespace datafile
