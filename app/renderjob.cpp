#include "renderjob.h"

#include "cli/arguments.h"
#include "crashnote.h"
#include "endsignals.h"
#include "failure.h"
#include "progressandsignals.h"
#include "progressline.h"
#include "renderrun.h"

#include "imagefile/imagefile.h"
#include "imagefile/palettestrips.h"
#include "imagefile/pngstream.h"
#include "files/safewrite.h"
#include "parallel/threadcount.h"
#include "render/plan.h"
#include "render/recipe.h"
#include "render/renderorbit.h"
#include "render/strips.h"


#include <exception>
#include <memory>
#include <optional>

namespace app {

namespace {

// A picture too large to hold whole, drawn in strips and written into its
// PNG: row by row as they come, or for a picture of few colours, kept as
// the indices of its palette until the palette is known. Either way the
// bytes of the picture written whole.
void writeStrips(const cli::CommandLine& line, const std::string& path, int strips, const render::StripBudget& budget,
                 const imagefile::TextChunks& text, ProgressLine& progress)
{
    files::StreamedFile file(path, files::StreamedFile::InPlace::Refused, warnWritten);
    const auto toFile = [&](const std::string& bytes) { file.write(bytes); };
    const picture::Size size = render::Plan(line.picture).size;
    bool written = false;
    if (line.picture.depth == 8 && line.picture.background.alpha() == 255) {
        imagefile::PaletteStrips gathered(size,
                                          budget.threads > 0 ? budget.threads : parallel::idealThreadCount());
        bool fits = true;
        render::renderInStrips(
            line.picture, strips,
            [&](const picture::Image& strip) {
                // The strip's pixels kept by a copy of it while they are indexed.
                fits = fits && gathered.add(strip, std::make_shared<picture::Image>(strip));
            },
            progressAndSignals(progress), budget);
        written = fits && gathered.write(text, toFile);
    }
    // Transparency, 16 bits a channel, or more colours than a palette
    // holds: in full colour.
    if (!written) {
        std::optional<imagefile::PngStream> png;
        render::renderInStrips(
            line.picture, strips,
            [&](const picture::Image& strip) {
                if (!png)
                    png.emplace(toFile, path, size, strip.hasAlphaChannel(), strip.depth() > 32, text);
                png->writeRows(strip);
            },
            progressAndSignals(progress), budget);
        png->finish();
    }
    file.commit(endSignals::throwIfCaught);
}

// Draws the picture into `path`, in strips where it is too large to hold
// whole (or the command line asks for strips), else whole.
void writePicture(const cli::CommandLine& line, const std::string& path)
{
    files::checkWritable(path);
    ProgressLine progress(stderr);
    // How it was made, in the picture: a PNG keeps both as text.
    const std::string software = render::software();
    const std::string recipe = render::recipeOf(line.picture);
    const render::StripBudget budget = render::stripBudgetWithin(memoryLeft());
    const int strips = line.strips ? line.strips : line.format == "png" ? render::stripsFor(line.picture, budget) : 1;
    if (line.strips || strips > 1) {
        writeStrips(line, path, strips, budget, {{"Software", software}, {render::recipeKey, recipe}}, progress);
    } else {
        picture::Image picture = render::renderOrbit(line.picture, progressAndSignals(progress));
        picture.setText("Software", software);
        picture.setText(std::string(render::recipeKey), recipe);
        imagefile::writeImage(picture, path, line.format, endSignals::throwIfCaught, warnWritten);
    }
}

} // namespace

int runRenderJob(cli::CommandLine line, ClosedAtStart closed)
{
    prepareRender();
    if (const std::optional<int> refused = settleRender(line, closed))
        return *refused;
    try {
        writePicture(line, line.path);
    } catch (...) {
        return failedWork(std::current_exception(), "interrupted; no file written", "for the picture");
    }
    return endWritten();
}

} // namespace app
