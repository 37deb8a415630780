#include "renderorbit.h"

#include "densitymap.h"
#include "drawwalk.h"
#include "meanmap.h"
#include "frame.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"
#include "canvas/pixelgrid.h"

#include "orbit/drawingsurface.h"
#include "orbit/plotrun.h"
#include "orbit/runtimefault.h"
#include "orbit/standardview.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <future>
#include <optional>
#include <string>
#include <string_view>

namespace render {

namespace {

constexpr int framewidth = windowframe.width;
constexpr int frameheight = windowframe.height;
constexpr int frametop = windowframe.top;

// Pixels beyond which a picture's memory, and its counts', are large.
constexpr qint64 largepicture = qint64(16) << 20;

int scaled(int pixels, double scale)
{
    return std::max(1, int(std::floor(pixels * scale)));
}

// A canvas for a thread of its own, with the text held back: drawing text
// wants the fonts, which the main thread loads meanwhile. "end" is drawn
// last, so drawing it after the orbit gives the same pixels.
class textheldback {
public:
    explicit textheldback(canvas::canvasimage& picture) : picture(picture) {}

    void drawline(float x1, float y1, float x2, float y2, orbit::colour c) { picture.drawline(x1, y1, x2, y2, c); }
    void drawpoint(float x, float y, orbit::colour c) { picture.drawpoint(x, y, c); }
    void drawpoint(float x, float y) { picture.drawpoint(x, y); }
    void printtext(std::string_view text) { heldback = text; }

    // The text held back, drawn now.
    void printheldback()
    {
        if (!heldback.empty())
            picture.printtext(heldback);
    }

private:
    canvas::canvasimage& picture;
    std::string heldback;
};

static_assert(orbit::drawingsurface<textheldback>);

// The orbit as asked for, as a plot run draws it: the axes, the points,
// the marker and "end", or the points alone. The view is a plot run's, but
// for its angles. No pacing delay: it draws nothing, and here nobody
// watches.
// The maps of a density picture's visits, kept until it is finished.
struct visitmaps {
    std::optional<densitymap> visits;
    std::optional<meanmap> means;
};

// What every band of a picture in strips takes from the whole picture's
// visits: their tally, or the range of their means.
struct wholepicture {
    std::optional<visittally> visits;
    std::optional<meanrange> means;
};

void drawrequested(textheldback& surface, canvas::canvasimage& picture, const renderrequest& request,
                   const orbit::viewfields& view, visitmaps& maps, const wholepicture* whole,
                   const renderprogress& progress)
{
    if (!request.plain)
        orbit::drawaxes(surface, view);
    if (request.density && request.style.by != colouring::visits) {
        meanmap& means = maps.means.emplace(picture.image().size(), picture.grid());
        meanwalk(means, request.style.by == colouring::depth, request.steps, request.skip, view, progress);
        means.paintonto(picture, *request.style.colours, request.style.gamma,
                        whole && whole->means ? &*whole->means : nullptr);
    } else if (request.density) {
        densitymap& visits = maps.visits.emplace(picture.image().size(), picture.grid());
        countwalk(visits, request.steps, request.skip, view, progress);
        visits.paintonto(picture, request.style, whole && whole->visits ? &*whole->visits : nullptr);
    } else {
        drawwalk(picture, request.steps, request.skip, view, progress);
    }
    if (!request.plain)
        orbit::drawendmarker(surface);
}

// The finished picture at 16 bits a channel, its shades at their very
// places in the map.
QImage refined(const QImage& painted, const renderrequest& request, const visitmaps& maps,
               const wholepicture* whole)
{
    QImage fine = painted.convertToFormat(painted.hasAlphaChannel() ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
    if (fine.isNull())
        throw orbit::runtimefault(QStringLiteral("Run-time error: not enough memory for a picture of %1 x %2 pixels "
                                                 "at 16 bits a channel")
                                      .arg(painted.width())
                                      .arg(painted.height())
                                      .toStdString());
    if (maps.visits)
        maps.visits->refine(painted, fine, request.style, whole && whole->visits ? &*whole->visits : nullptr);
    if (maps.means)
        maps.means->refine(painted, fine, *request.style.colours, request.style.gamma,
                           whole && whole->means ? &*whole->means : nullptr);
    return fine;
}

// Where twips fall on the picture, and at what scale.
struct placement {
    QPoint origin;
    double scale;
};

// The window's frame at the request's scale, at the centre of the picture.
placement centred(const renderrequest& request, QSize size)
{
    const QSize frame = framesize(request.scale);
    return {QPoint((size.width() - frame.width()) / 2,
                   int(std::floor(frametop * request.scale)) + (size.height() - frame.height()) / 2),
            request.scale};
}

// The scale and place at which the orbit's points fill the picture but for
// a margin of 2% each way, keeping their aspect: found by a walk of their
// bounds, told as the first half of the progress.
placement fitted(const renderrequest& request, QSize size, const orbit::viewfields& view,
                 const renderprogress& progress)
{
    const twipsbounds bounds = boundswalk(request.steps, request.skip, view, [&](std::int64_t done, std::int64_t steps) {
        if (progress)
            progress(done / 2, steps);
    });
    const double width = bounds.right - bounds.left;
    const double height = bounds.bottom - bounds.top;
    if (!bounds.found || !(width > 0 || height > 0))
        return centred(request, size);
    constexpr double filled = 0.96;
    // Past this, an orbit of a few steps, nearly one point, would be
    // magnified beyond any picture's pixels.
    constexpr double mostscale = 256;
    const double twips = canvas::pixelgrid::twipsperpixel;
    const double scale = std::min({width > 0 ? filled * size.width() * twips / width : mostscale,
                                   height > 0 ? filled * size.height() * twips / height : mostscale, mostscale});
    const auto corner = [&](double middle, int pixels) {
        return int(std::floor(pixels / 2.0 - middle * scale / twips));
    };
    return {QPoint(corner((bounds.left + bounds.right) / 2, size.width()),
                   corner((bounds.top + bounds.bottom) / 2, size.height())),
            scale};
}

// The background's black, which nothing drawn is, in `colour`; where that
// is transparent, the picture takes an alpha channel, in place: Qt keeps
// the top byte of each pixel of RGB32 at 255 already.
void recolourbackground(QImage& picture, const QColor& colour)
{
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

} // namespace

orbit::viewfields viewof(const renderrequest& request)
{
    orbit::viewfields view = orbit::standardview;
    view.theta = request.theta;
    view.phi = request.phi;
    view.rho = request.rho;
    return view;
}

QSize framesize(double scale)
{
    return {scaled(framewidth, scale), scaled(frameheight, scale)};
}

QSize picturesize(const renderrequest& request)
{
    return request.size.isEmpty() ? framesize(request.scale) : request.size;
}

namespace {

// The rows from `top` of the picture, `rows` of them, drawn as the whole
// picture draws them: the canvas is the band, its twips placed as in the
// whole. Where the picture is drawn in strips, `whole` holds what every
// band's shades take from all of them.
QImage drawband(const renderrequest& request, QSize size, const placement& place, const orbit::viewfields& view,
                int top, int rows, const wholepicture* whole, const renderprogress& progress)
{
    const QSize band(size.width(), rows);
    const QPoint origin(place.origin.x(), place.origin.y() - top);
    // A large picture's memory is had after the fonts: a font library that
    // runs out of memory while loading may not say so, but crash. A plain
    // picture has no text.
    const bool large = qint64(band.width()) * band.height() > largepicture;
    if (large && !request.plain)
        canvas::canvasimage::loadfont(QGuiApplication::font(), place.scale);
    canvas::canvasimage picture(band, origin, canvas::foregroundcolour, QGuiApplication::font(), place.scale);
    textheldback surface(picture);
    // The orbit is drawn on a thread of its own while the fonts for "end"
    // load (about 10 ms in a fresh process, a tenth of the window's
    // picture). Where no thread can be had, it is drawn by get(), after the
    // fonts.
    visitmaps maps;
    auto drawn = std::async(std::launch::async | std::launch::deferred,
                            [&] { drawrequested(surface, picture, request, view, maps, whole, progress); });
    if (!large && !request.plain)
        picture.loadfont();
    drawn.get(); // what the drawing threw comes out here
    surface.printheldback();
    // Taken from the canvas, so that the recolouring writes into the one
    // copy of its pixels.
    QImage finished = std::move(picture).takeimage();
    if (request.background != QColor(Qt::black))
        recolourbackground(finished, request.background);
    if (request.depth == 16)
        return refined(finished, request, maps, whole);
    return finished;
}

// What the shades of the band from `top` take from its visits, added to
// those of the bands before it.
void tallyband(const renderrequest& request, QSize size, const placement& place, const orbit::viewfields& view,
               int top, int rows, wholepicture& whole, const renderprogress& progress)
{
    const QSize band(size.width(), rows);
    const canvas::pixelgrid grid(QPoint(place.origin.x(), place.origin.y() - top), place.scale);
    if (request.style.by != colouring::visits) {
        meanmap means(band, grid);
        meanwalk(means, request.style.by == colouring::depth, request.steps, request.skip, view, progress);
        if (const std::optional<meanrange> found = means.range())
            whole.means = whole.means ? meanrange{std::min(whole.means->least, found->least),
                                                  std::max(whole.means->most, found->most)}
                                      : *found;
        return;
    }
    densitymap visits(band, grid);
    countwalk(visits, request.steps, request.skip, view, progress);
    const visittally found = visits.tally(request.style);
    visittally& all = whole.visits ? *whole.visits : whole.visits.emplace();
    all.most = std::max(all.most, found.most);
    for (const auto& [count, pixels] : found.pixelsbycount)
        all.pixelsbycount[count] += pixels;
}

// The progress of walk `walk` of `walks`, as one progress over them all.
renderprogress partof(const renderprogress& progress, int walk, int walks)
{
    if (!progress)
        return {};
    return [=](std::int64_t done, std::int64_t steps) {
        const double share = (walk + double(done) / double(steps)) / walks;
        progress(std::int64_t(share * double(steps)), steps);
    };
}

// Bands of at most this many pixels: the canvas, the counts and the sums of
// one take at most 24 bytes a pixel of them.
constexpr qint64 bandpixels = qint64(32) << 20;

} // namespace

int stripsfor(const renderrequest& request)
{
    const QSize size = picturesize(request);
    const qint64 pixels = qint64(size.width()) * size.height();
    return int(std::min<qint64>(size.height(), (pixels + bandpixels - 1) / bandpixels));
}

QImage renderorbit(const renderrequest& request, const renderprogress& progress)
{
    const QSize size = picturesize(request);
    const orbit::viewfields view = viewof(request);
    const placement place = request.fit ? fitted(request, size, view, progress) : centred(request, size);
    return drawband(request, size, place, view, 0, size.height(), nullptr,
                    request.fit ? partof(progress, 1, 2) : progress);
}

void renderinstrips(const renderrequest& request, int strips, const striptaker& take, const renderprogress& progress)
{
    const QSize size = picturesize(request);
    strips = std::clamp(strips, 1, size.height());
    const orbit::viewfields view = viewof(request);
    // Walks: the fit's, the tally's of each band (for density pictures),
    // and the drawing's of each band.
    const int walks = (request.fit ? 1 : 0) + (request.density ? strips : 0) + strips;
    int walk = 0;
    const placement place = request.fit ? fitted(request, size, view, partof(progress, walk++, walks))
                                        : centred(request, size);
    const auto bandtop = [&](int strip) { return int(qint64(size.height()) * strip / strips); };
    wholepicture whole;
    if (request.density)
        for (int strip = 0; strip < strips; ++strip)
            tallyband(request, size, place, view, bandtop(strip), bandtop(strip + 1) - bandtop(strip), whole,
                      partof(progress, walk++, walks));
    for (int strip = 0; strip < strips; ++strip)
        take(drawband(request, size, place, view, bandtop(strip), bandtop(strip + 1) - bandtop(strip),
                      request.density ? &whole : nullptr, partof(progress, walk++, walks)));
}

} // namespace render
