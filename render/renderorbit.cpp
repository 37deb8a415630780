#include "renderorbit.h"

#include "densitymap.h"
#include "drawwalk.h"
#include "frame.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"

#include "orbit/drawingsurface.h"
#include "orbit/plotrun.h"
#include "orbit/standardview.h"

#include <QGuiApplication>

#include <cmath>
#include <future>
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
// the marker and "end". The view is a plot run's, but for its angles. No
// pacing delay: it draws nothing, and here nobody watches.
void drawrequested(textheldback& surface, canvas::canvasimage& picture, const renderrequest& request,
                   const renderprogress& progress)
{
    orbit::viewfields view = orbit::standardview;
    view.theta = request.theta;
    view.phi = request.phi;
    view.rho = request.rho;
    orbit::drawaxes(surface, view);
    if (request.density) {
        densitymap visits(picture.image().size(), picture.grid());
        countwalk(visits, request.steps, view, progress);
        visits.paintonto(picture);
    } else {
        drawwalk(picture, request.steps, view, progress);
    }
    orbit::drawendmarker(surface);
}

} // namespace

QSize framesize(double scale)
{
    return {scaled(framewidth, scale), scaled(frameheight, scale)};
}

QImage renderorbit(const renderrequest& request, const renderprogress& progress)
{
    const double scale = request.scale;
    // A large picture's memory is had after the fonts: a font library that
    // runs out of memory while loading may not say so, but crash.
    const QSize size = framesize(scale);
    const bool large = qint64(size.width()) * size.height() > largepicture;
    if (large)
        canvas::canvasimage::loadfont(QGuiApplication::font(), scale);
    canvas::canvasimage picture(size,
                                QPoint(0, int(std::floor(frametop * scale))), canvas::foregroundcolour,
                                QGuiApplication::font(), scale);
    textheldback surface(picture);
    // The orbit is drawn on a thread of its own while the fonts for "end"
    // load (about 10 ms in a fresh process, a tenth of the window's
    // picture). Where no thread can be had, it is drawn by get(), after the
    // fonts.
    auto drawing = std::async(std::launch::async | std::launch::deferred,
                              [&] { drawrequested(surface, picture, request, progress); });
    if (!large)
        picture.loadfont();
    drawing.get(); // what the drawing threw comes out here
    surface.printheldback();
    return picture.image();
}

} // namespace render
