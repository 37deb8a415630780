#include "writepicture.h"

#include "files/safewrite.h"
#include "imagefile/imagefile.h"
#include "imagefile/palettestrips.h"
#include "imagefile/pngstream.h"
#include "parallel/threadcount.h"
#include "picture/image.h"
#include "render/plan.h"
#include "render/recipe.h"
#include "render/renderorbit.h"
#include "render/strips.h"

#include <memory>
#include <optional>

namespace renderfile {

namespace {

// A picture too large to hold whole, drawn in strips and written into its
// PNG: row by row as they come, or for a picture of few colours, kept as
// the indices of its palette until the palette is known. Either way the
// bytes of the picture written whole.
void writeStrips(const render::RenderRequest& picture, const std::string& path, int strips,
                 const render::StripBudget& budget, const imagefile::TextChunks& text, const Writing& writing)
{
    files::StreamedFile file(path, files::StreamedFile::InPlace::Refused, writing.warn);
    const auto toFile = [&](const std::string& bytes) { file.write(bytes); };
    const picture::Size size = render::Plan(picture).size;
    bool written = false;
    if (picture.depth == 8 && picture.background.alpha() == 255) {
        imagefile::PaletteStrips gathered(size, budget.threads > 0 ? budget.threads : parallel::idealThreadCount());
        bool fits = true;
        render::renderInStrips(
            picture, strips,
            [&](const picture::Image& strip) {
                // The strip's pixels kept by a copy of it while they are indexed.
                fits = fits && gathered.add(strip, std::make_shared<picture::Image>(strip));
            },
            writing.progress, budget);
        written = fits && gathered.write(text, toFile);
    }
    // Transparency, 16 bits a channel, or more colours than a palette
    // holds: in full colour.
    if (!written) {
        std::optional<imagefile::PngStream> png;
        render::renderInStrips(
            picture, strips,
            [&](const picture::Image& strip) {
                if (!png)
                    png.emplace(toFile, path, size, strip.hasAlphaChannel(), strip.depth() > 32, text);
                png->writeRows(strip);
            },
            writing.progress, budget);
        png->finish();
    }
    file.commit(writing.beforeCommit);
}

} // namespace

void writePicture(const render::RenderRequest& picture, int strips, const std::string& format, const std::string& path,
                  const Writing& writing)
{
    files::checkWritable(path);
    // How it was made, in the picture: a PNG keeps both as text.
    const std::string software = render::software();
    const std::string recipe = render::recipeOf(picture);
    const render::StripBudget budget = render::stripBudgetWithin(writing.memoryLeft);
    const int made = strips ? strips : format == "png" ? render::stripsFor(picture, budget) : 1;
    if (strips || made > 1) {
        writeStrips(picture, path, made, budget, {{"Software", software}, {std::string(render::recipeKey), recipe}},
                    writing);
    } else {
        picture::Image image = render::renderOrbit(picture, writing.progress);
        image.setText("Software", software);
        image.setText(std::string(render::recipeKey), recipe);
        imagefile::writeImage(image, path, format, writing.beforeCommit, writing.warn);
    }
}

} // namespace renderfile
