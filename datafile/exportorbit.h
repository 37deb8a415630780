#pragma once

#include "dataformat.h"
#include "pointcloud.h"

#include "files/warningsink.h"
#include "orbit/mapparameters.h"

#include "orbit/standardview.h"
#include "orbit/view.h"

#include <cstdint>
#include <functional>
#include <string>

namespace datafile {

// Which points to write: those of steps skip + 1 to `steps` of the orbit
// of `map` from its start (the window's, from the origin), projected from
// `view`.
struct ExportRequest {
    std::int64_t steps = 2'000'000;
    std::int64_t skip = 10'000;
    orbit::ViewFields view = orbit::standardView;
    orbit::MapParameters map{};
    PointColours colours{}; // of a .ply's points
};

// Told every million steps or so; what it throws calls the export off, and
// a file not yet in place is then removed.
using ExportProgress = std::function<void(std::int64_t stepsDone, std::int64_t steps)>;

// Walks the orbit and writes its points to `path`, the bytes of a file's
// name, as they come, in `format`, never holding them all: a new file
// takes the place of an old one only when complete; "-", a pipe or a
// device is written into. What the new copy cannot keep of the old file is
// told to `warn`. Throws orbit::RuntimeFault on a fault of the orbit, and
// files::WriteError if the file cannot be written.
void exportOrbit(const ExportRequest& request, DataFormat format, const std::string& path,
                 const ExportProgress& progress = {}, const std::function<void()>& beforeCommit = {},
                 const files::WarningSink& warn = {});

} // namespace datafile
