#include "finishing.h"

#include "shading/densitymap.h"
#include "shading/meanmap.h"
#include "request.h"

#include "canvas/carriedletters.h"

#include "orbit/plotrun.h"

namespace render {

namespace {

// The background's black, which nothing drawn is, in `colour`; where that
// is transparent, the picture takes an alpha channel, in place.
void recolourBackground(picture::Image& picture, const Background& colour)
{
    // The top byte of each pixel of RGB32 is kept at 255 already.
    if (colour.alpha() < 255)
        picture.reinterpretAsFormat(picture::Format::ARGB32);
    const picture::Rgb black = picture::rgb(0, 0, 0);
    const picture::Rgb replacement = colour.rgba();
    for (int y = 0; y < picture.height(); ++y) {
        picture::Rgb* line = reinterpret_cast<picture::Rgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] == black)
                line[x] = replacement;
    }
}

// The finished picture at 16 bits a channel, its shades yet to be placed
// finely. Throws orbitplot::OutOfMemory where its memory cannot be had.
picture::Image sixteenBits(const picture::Image& painted)
{
    return painted.convertToFormat(painted.hasAlphaChannel() ? picture::Format::RGBA64 : picture::Format::RGBX64);
}

} // namespace

void readyText(const RenderRequest& request)
{
    if (!request.plain && !request.fit)
        canvas::carriedText(orbit::endText, request.scale);
}

picture::Image finishPicture(picture::Image painted, const RenderRequest& request, const ShadedFrom& maps)
{
    if (request.background != Background::black())
        recolourBackground(painted, request.background);
    if (request.depth != 16)
        return painted;
    picture::Image fine = sixteenBits(painted);
    if (maps.visits)
        maps.visits->refine(painted, fine, request.style, maps.wholeVisits);
    if (maps.means)
        maps.means->refine(painted, fine, *request.style.colours, request.style.gamma, maps.wholeMeans);
    return fine;
}

} // namespace render
