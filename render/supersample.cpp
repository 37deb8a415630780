#include "supersample.h"

#include "drawwalk.h"
#include "finishing.h"
#include "placement.h"
#include "plan.h"

#include "shading/densitymap.h"
#include "shading/pixelcells.h"
#include "shading/pointrelay.h"
#include "shading/smoothing.h"

#include "canvas/canvasimage.h"
#include "canvas/colours.h"
#include "canvas/pixelgrid.h"

#include "orbit/colour.h"
#include "orbit/plotrun.h"
#include "orbit/walkorbit.h"

#include "parallel/threadcount.h"
#include "parallel/workcrew.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace render {

namespace {

// Where the picture's own drawing goes, and where its points fall on the
// fine picture.
struct Layout {
    Plan plan;
    Placement place;          // of the picture's axes and end
    canvas::PixelGrid fine;   // of its points, on the fine picture
    int n;                    // fine pixels to a pixel, each way
    int radius;               // of the smoothing, 0 for none
};

Layout layoutOf(const RenderRequest& request, const RenderProgress& progress)
{
    const Plan plan(request);
    const int n = std::max(1, request.supersample);
    const Plan finePlan(finerRequest(request));
    Placement place{};
    Placement finePlace{};
    if (!request.fit) {
        place = centred(plan);
        finePlace = n == 1 ? place : centred(finePlan);
    } else {
        const TwipsBounds bounds = boundsWalk(request.steps, request.skip, plan.view, request.map, progress);
        place = fittedTo(bounds, plan);
        finePlace = n == 1 ? place : fittedTo(bounds, finePlan);
    }
    return {plan, place, canvas::PixelGrid(finePlace.origin, finePlace.scale), n,
            request.density ? std::clamp(request.smooth, 0, shading::largestSmoothing) : 0};
}

// The walk's points handed to `points`: a function of its own, so that the
// walk's chain of steps is compiled on its own, as drawWalk's is, not
// folded into the code around it, which slowed each step.
[[gnu::noinline]] void walkInto(shading::PointRelay& points, const RenderRequest& request, const orbit::ViewFields& view,
                                const RenderProgress& progress)
{
    orbit::walkOrbitAfter(request.skip, request.steps, view, request.map, [&](orbit::TwipsPoint at) { points.add(at); },
                          [&](std::int64_t done) {
                              if (progress)
                                  progress(done, request.steps);
                          });
}

// The walk's points on rows [top, top + rows) of the picture, each handed
// to take(fx, fy) as its fine pixel, on a thread of the relay's own.
template <class Take>
void walkRows(const Layout& layout, int top, int rows, Take&& take, const RenderProgress& progress)
{
    const RenderRequest& request = layout.plan.request;
    const int n = layout.n;
    const unsigned fineWidth = unsigned(layout.plan.size.width()) * unsigned(n);
    const int fineTop = top * n;
    const unsigned fineRows = unsigned(rows) * unsigned(n);
    shading::PointRelay points([&](std::span<const orbit::TwipsPoint> noted) {
        for (const orbit::TwipsPoint at : noted) {
            const int fx = layout.fine.pixelX(at.x);
            const int fy = layout.fine.pixelY(at.y);
            if (unsigned(fx) < fineWidth && unsigned(fy - fineTop) < fineRows)
                take(fx, fy);
        }
    });
    walkInto(points, request, layout.plan.view, progress);
    points.takeAll();
}

// floor(x / n) for a fine pixel's x or y, x < 2^20, and n from 1 to 8, as
// a multiplication: m = ceil(2^32 / n) is above 2^32 / n by less than 1,
// so x m / 2^32 is above x / n by less than 2^20 / 2^32, which never
// reaches the next multiple of 1 / n.
class Divider {
public:
    explicit Divider(int n) : m_m(((std::uint64_t(1) << 32) + std::uint64_t(n) - 1) / std::uint64_t(n)) {}
    std::size_t operator()(int x) const { return std::size_t((std::uint64_t(unsigned(x)) * m_m) >> 32); }

private:
    std::uint64_t m_m;
};

// The share of each pixel of rows [top, top + rows) that the orbit covers
// on the fine picture: how many of its N x N fine pixels it falls on,
// counted as each fine pixel is first marked.
std::vector<std::uint8_t> coverageOf(const Layout& layout, int top, int rows, const RenderProgress& progress)
{
    const int n = layout.n;
    const Divider block(n);
    const std::size_t width = std::size_t(layout.plan.size.width());
    const std::size_t wordsPerLine = (width * std::size_t(n) + 63) / 64;
    shading::ZeroCells<std::uint64_t> words(wordsPerLine * std::size_t(rows) * std::size_t(n));
    std::vector<std::uint8_t> covered(width * std::size_t(rows), 0);
    const int fineTop = top * n;
    walkRows(
        layout, top, rows,
        [&](int fx, int fy) {
            std::uint64_t& word = words[std::size_t(fy - fineTop) * wordsPerLine + std::size_t(fx) / 64];
            const std::uint64_t bit = std::uint64_t(1) << (fx % 64);
            if (word & bit)
                return;
            word |= bit;
            ++covered[block(fy - fineTop) * width + block(fx)];
        },
        progress);
    return covered;
}

// `under` blended towards `over` by `part` of `whole`, to the nearest.
picture::Rgb blended(picture::Rgb under, picture::Rgb over, int part, int whole)
{
    const auto channel = [&](int a, int b) { return (a * (whole - part) + b * part + whole / 2) / whole; };
    return picture::rgb(channel(picture::red(under), picture::red(over)),
                        channel(picture::green(under), picture::green(over)),
                        channel(picture::blue(under), picture::blue(over)));
}

// The threads that smooth, had only once a picture is smoothed.
class SmoothingCrew {
public:
    explicit SmoothingCrew(int threads) : m_threads(threads > 0 ? threads : std::max(1, parallel::idealThreadCount())) {}

    parallel::WorkCrew& crew()
    {
        if (!m_crew)
            m_crew.emplace(m_threads);
        return *m_crew;
    }

private:
    int m_threads;
    std::optional<parallel::WorkCrew> m_crew;
};

// The visits of rows [top, top + rows) of the picture, each its fine
// block's, smoothed where asked, into `visits`.
void countRows(const Layout& layout, int top, int rows, shading::DensityMap& visits, SmoothingCrew& crew,
               const RenderProgress& progress)
{
    const int n = layout.n;
    const int width = layout.plan.size.width();
    const int height = layout.plan.size.height();
    const std::span<std::uint32_t> into = visits.cells();
    const Divider block(n);
    const auto countInto = [&](std::uint32_t* cells, int countedTop, int countedRows) {
        const int fineTop = countedTop * n;
        walkRows(
            layout, countedTop, countedRows,
            [&](int fx, int fy) {
                std::uint32_t& count = cells[block(fy - fineTop) * std::size_t(width) + block(fx)];
                count = shading::oneMoreVisit(count);
            },
            progress);
    };
    if (layout.radius == 0) {
        countInto(into.data(), top, rows);
        return;
    }
    const int countedTop = std::max(0, top - layout.radius);
    const int countedRows = std::min(height, top + rows + layout.radius) - countedTop;
    shading::ZeroCells<std::uint32_t> counts =
        shading::pixelCells<std::uint32_t>(picture::Size(width, countedRows));
    countInto(counts.data(), countedTop, countedRows);
    shading::smoothCounts({.counts = {counts.data(), counts.size()},
                           .width = width,
                           .height = height,
                           .countedTop = countedTop,
                           .countedRows = countedRows},
                          layout.radius, top, rows, into, crew.crew());
}

// The whole picture's tally, from its strips'.
void addTally(shading::VisitTally& all, const shading::VisitTally& strip)
{
    all.most = std::max(all.most, strip.most);
    for (const auto& [count, pixels] : strip.pixelsByCount)
        all.pixelsByCount[count] += pixels;
}

// Rows [top, top + rows) of the picture, finished.
class Strip {
public:
    Strip(const Layout& layout, int top, int rows)
        : m_layout(layout), m_top(top), m_rows(rows),
          m_grid(picture::Point(layout.place.origin.x(), layout.place.origin.y() - top), layout.place.scale)
    {
    }

    // Its visits, counted.
    shading::DensityMap& counted(SmoothingCrew& crew, const RenderProgress& progress)
    {
        shading::DensityMap& visits =
            m_visits.emplace(picture::Size(m_layout.plan.size.width(), m_rows), m_grid);
        countRows(m_layout, m_top, m_rows, visits, crew, progress);
        return visits;
    }

    picture::Image finished(SmoothingCrew& crew, const RenderProgress& progress, const shading::VisitTally* whole)
    {
        const RenderRequest& request = m_layout.plan.request;
        std::vector<std::uint8_t> covered;
        if (!request.density)
            covered = coverageOf(m_layout, m_top, m_rows, progress);
        else if (!m_visits)
            counted(crew, progress);
        canvas::CanvasImage picture(picture::Size(m_layout.plan.size.width(), m_rows), m_grid.pixelAt(0, 0),
                                    canvas::foregroundColour, m_layout.place.scale);
        TextHeldBack surface(picture);
        if (!request.plain)
            orbit::drawAxes(surface, m_layout.plan.view);
        if (request.density) {
            m_visits->paintOnto(picture, request.style, whole);
        } else {
            const int block = m_layout.n * m_layout.n;
            const picture::Rgb black = canvas::backgroundColour;
            const picture::Rgb background = request.background.alpha() == 255 ? request.background.rgba() : black;
            const picture::Rgb red =
                picture::rgb(orbit::orbitColour.red, orbit::orbitColour.green, orbit::orbitColour.blue);
            const int width = m_layout.plan.size.width();
            picture.paintPicture([&](picture::Image& image) {
                for (int y = 0; y < m_rows; ++y) {
                    picture::Rgb* line = reinterpret_cast<picture::Rgb*>(image.scanLine(y));
                    const std::uint8_t* share = covered.data() + std::size_t(y) * std::size_t(width);
                    for (int x = 0; x < width; ++x)
                        if (share[x])
                            line[x] = blended(line[x] == black ? background : line[x], red, share[x], block);
                }
            });
            picture.markChanged(picture::Rect(0, 0, width, m_rows));
        }
        if (!request.plain) {
            orbit::drawEndMarker(surface);
            surface.printHeldBack();
        }
        return finishPicture(std::move(picture).takeImage(), request,
                             {.visits = m_visits ? &*m_visits : nullptr, .wholeVisits = whole});
    }

private:
    const Layout& m_layout;
    int m_top;
    int m_rows;
    canvas::PixelGrid m_grid; // of the picture's own drawing, in the strip
    std::optional<shading::DensityMap> m_visits;
};

// The progress of part `part` of `parts`.
RenderProgress partOf(const RenderProgress& progress, int part, int parts)
{
    if (!progress)
        return {};
    return [=](std::int64_t done, std::int64_t steps) {
        const double share = (part + double(done) / double(std::max<std::int64_t>(steps, 1))) / parts;
        progress(std::int64_t(share * double(steps)), steps);
    };
}

void drawStrips(const RenderRequest& request, int strips, const StripTaker& take, const RenderProgress& progress,
                int threads)
{
    readyText(request);
    const int height = pictureSize(request).height();
    strips = std::clamp(strips, 1, height);
    const bool tallied = request.density && strips > 1;
    const int parts = (request.fit ? 1 : 0) + strips * (tallied ? 2 : 1);
    int part = 0;
    const Layout layout = layoutOf(request, request.fit ? partOf(progress, part++, parts) : RenderProgress{});
    SmoothingCrew crew(threads);
    const auto stripTop = [&](int strip) { return int(std::int64_t(height) * strip / strips); };
    std::optional<shading::VisitTally> whole;
    if (tallied) {
        whole.emplace();
        for (int strip = 0; strip < strips; ++strip) {
            Strip counting(layout, stripTop(strip), stripTop(strip + 1) - stripTop(strip));
            addTally(*whole, counting.counted(crew, partOf(progress, part++, parts)).tally(request.style));
        }
    }
    for (int strip = 0; strip < strips; ++strip) {
        Strip drawn(layout, stripTop(strip), stripTop(strip + 1) - stripTop(strip));
        take(drawn.finished(crew, partOf(progress, part++, parts), whole ? &*whole : nullptr));
    }
}

} // namespace

RenderRequest finerRequest(const RenderRequest& request)
{
    const int n = std::max(1, request.supersample);
    RenderRequest fine = request;
    fine.scale = request.scale * n;
    const picture::Size size = pictureSize(request);
    fine.size = picture::Size(size.width() * n, size.height() * n);
    fine.pan = picture::Point(request.pan.x() * n, request.pan.y() * n);
    fine.plain = true;
    fine.supersample = 1;
    fine.smooth = 0;
    return fine;
}

std::size_t finerBytesPerPixel(const RenderRequest& request)
{
    if (!drawnFinely(request))
        return 0;
    const std::size_t n = std::size_t(std::max(1, request.supersample));
    if (!request.density)
        return 1 + (n * n + 7) / 8;
    // The counts with their rows either side, and the bands' sums.
    return request.smooth > 0 ? 3 * sizeof(std::uint32_t) : 0;
}

picture::Image renderFinely(const RenderRequest& request, const RenderProgress& progress, int threads)
{
    picture::Image picture;
    drawStrips(request, 1, [&](const picture::Image& strip) { picture = strip; }, progress, threads);
    return picture;
}

void renderFinelyInStrips(const RenderRequest& request, int strips, const StripTaker& take,
                          const RenderProgress& progress, const StripBudget& budget)
{
    drawStrips(request, strips, take, progress, budget.threads);
}

} // namespace render
