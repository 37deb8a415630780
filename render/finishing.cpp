#include "finishing.h"

#include "shading/densitymap.h"
#include "shading/meanmap.h"
#include "request.h"

#include "canvas/carriedletters.h"

#include "orbit/plotrun.h"

#include "errors/errors.h"

#include <QString>

namespace render {

namespace {

// The background's black, which nothing drawn is, in `colour`; where that
// is transparent, the picture takes an alpha channel, in place.
void recolourBackground(QImage& picture, const QColor& colour)
{
    // Qt keeps the top byte of each pixel of RGB32 at 255 already.
    if (colour.alpha() < 255)
        picture.reinterpretAsFormat(QImage::Format_ARGB32);
    const QRgb black = qRgb(0, 0, 0);
    const QRgb replacement = colour.rgba();
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            if (line[x] == black)
                line[x] = replacement;
    }
}

// The finished picture at 16 bits a channel, its shades yet to be placed
// finely.
QImage sixteenBits(const QImage& painted)
{
    QImage fine = painted.convertToFormat(painted.hasAlphaChannel() ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    if (fine.isNull())
        throw orbitplot::OutOfMemory(QStringLiteral("for a picture of %1 x %2 pixels at 16 bits a channel")
                                         .arg(painted.width())
                                         .arg(painted.height())
                                         .toStdString(),
                                     std::size_t(painted.width()) * std::size_t(painted.height()) * 8);
    return fine;
}

} // namespace

void readyText(const RenderRequest& request)
{
    if (!request.plain && !request.fit)
        canvas::carriedText(orbit::endText, request.scale);
}

QImage finishPicture(QImage painted, const RenderRequest& request, const ShadedFrom& maps)
{
    if (request.background != QColor(Qt::black))
        recolourBackground(painted, request.background);
    if (request.depth != 16)
        return painted;
    QImage fine = sixteenBits(painted);
    if (maps.visits)
        maps.visits->refine(painted, fine, request.style, maps.wholeVisits);
    if (maps.means)
        maps.means->refine(painted, fine, *request.style.colours, request.style.gamma, maps.wholeMeans);
    return fine;
}

} // namespace render
