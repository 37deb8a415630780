#include "renderorbit.h"

#include "canvasimage.h"
#include "densitymap.h"
#include "imagefile.h"

#include "orbit/drawingsurface.h"
#include "orbit/orbitwalk.h"
#include "orbit/plotrun.h"
#include "orbit/runtimefault.h"

#include <QGuiApplication>

#include <cmath>
#include <future>
#include <string>
#include <string_view>

namespace {

// At scale 1: room for the upper end of the vertical axis, 500 twips above
// the top of the window, for the orbit's right edge near x = 22400 twips
// and for the lower end of the vertical axis at y = 15500 twips.
constexpr int framewidth = 1520;
constexpr int frameheight = 1080;
constexpr int frametop = 40;

int scaled(int pixels, double scale)
{
    return std::max(1, int(std::floor(pixels * scale)));
}

// A canvas for a thread of its own, with the text held back: drawing text
// wants the fonts, which the main thread loads meanwhile. "end" is drawn
// last, so drawing it after the orbit gives the same pixels.
class textheldback {
public:
    explicit textheldback(canvasimage& canvas) : canvas(canvas) {}

    void drawline(float x1, float y1, float x2, float y2, orbit::colour c) { canvas.drawline(x1, y1, x2, y2, c); }
    void drawpoint(float x, float y, orbit::colour c) { canvas.drawpoint(x, y, c); }
    void drawpoint(float x, float y) { canvas.drawpoint(x, y); }
    void printtext(std::string_view text) { heldback = text; }

    // The text held back, drawn now.
    void printheldback()
    {
        if (!heldback.empty())
            canvas.printtext(heldback);
    }

private:
    canvasimage& canvas;
    std::string heldback;
};

static_assert(orbit::drawingsurface<textheldback>);

// The orbit as asked for, as a plot run draws it: the axes, the points,
// the marker and "end". The view is a plot run's, but for its angles. No
// pacing delay: it draws nothing, and here nobody watches.
bool drawrequested(textheldback& surface, canvasimage& canvas, const renderrequest& request,
                   const renderprogress& progress)
{
    const orbit::viewfields view{.xoff = 12000, .yoff = 7500, .xscale = 8000, .yscale = 8000,
                                 .theta = request.theta, .phi = request.phi, .rho = request.rho};
    const auto keepgoing = [&](std::int64_t done) { return !progress || progress(done, request.steps); };
    orbit::drawaxes(surface, view);
    if (request.density) {
        densitymap visits(canvas.image().size(), canvas.pixels());
        if (!orbit::walkorbit(request.steps, view, [&](orbit::screenpoint at) { visits.add(at); }, keepgoing))
            return false;
        visits.paintonto(canvas);
    } else {
        const auto plot = [&](orbit::screenpoint at) { surface.drawpoint(at.x, at.y, orbit::orbitcolour); };
        if (!orbit::walkorbit(request.steps, view, plot, keepgoing))
            return false;
    }
    orbit::drawendmarker(surface);
    return true;
}

// The orbit is drawn on a thread of its own while the fonts for "end" load
// (about 10 ms in a fresh process, a tenth of the window's picture). Where
// no thread can be had, it is drawn by get(), after the fonts.
bool draw(canvasimage& canvas, const renderrequest& request, const renderprogress& progress)
{
    textheldback surface(canvas);
    auto drawing = std::async(std::launch::async | std::launch::deferred,
                              [&] { return drawrequested(surface, canvas, request, progress); });
    canvas.loadfont();
    if (!drawing.get()) // a fault of the run is thrown here
        return false;
    surface.printheldback();
    return true;
}

} // namespace

QString renderorbit(const renderrequest& request, const renderprogress& progress)
{
    try {
        const double scale = request.scale;
        canvasimage canvas(QSize(scaled(framewidth, scale), scaled(frameheight, scale)),
                           QPoint(0, int(std::floor(frametop * scale))), windowforeground, QGuiApplication::font(),
                           scale);
        if (!draw(canvas, request, progress))
            return QStringLiteral("interrupted");
        const auto interrupted = [&] { return progress && !progress(request.steps, request.steps); };
        return writeimage(canvas.image(), request.path, request.format, interrupted);
    } catch (const orbit::runtimefault& fault) {
        return QString::fromStdString(fault.what());
    }
}
