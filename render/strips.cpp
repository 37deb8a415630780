#include "strips.h"

#include "shading/densitymap.h"
#include "finishing.h"
#include "shading/meanmap.h"
#include "orbitpoints.h"
#include "placement.h"
#include "plan.h"
#include "pointmaps.h"
#include "projection.h"
#include "supersample.h"

#include "canvas/canvasimage.h"
#include "canvas/carriedletters.h"
#include "canvas/colours.h"
#include "canvas/pixelgrid.h"

#include "parallel/threadcount.h"

#include "orbit/colour.h"
#include "orbit/plotrun.h"
#include "orbit/standardview.h"

#include "errors/errors.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace render {

namespace {

// Up to this many pixels a picture is drawn whole.
constexpr std::int64_t wholePixels = std::int64_t(32) << 20;

int threadsOf(const StripBudget& budget)
{
    // The cores this process may run on, as its affinity says.
    return budget.threads > 0 ? budget.threads : std::max(1, parallel::idealThreadCount());
}

// The bytes a pixel of a band takes while it is drawn (its canvas, and
// its counts or sums; at 16 bits, its finer copy) or only counted.
std::size_t bytesPerPixel(const RenderRequest& request, bool drawing)
{
    std::size_t bytes = drawing ? sizeof(picture::Rgb) : 0;
    if (byMeans(request))
        bytes += sizeof(std::uint32_t) + sizeof(double);
    else if (request.density)
        bytes += sizeof(std::uint32_t);
    if (drawing && request.depth == 16)
        bytes += sizeof(picture::Rgba64);
    bytes += finerBytesPerPixel(request);
    return std::max<std::size_t>(bytes, 1);
}

// What every band's shades take from the whole picture's visits: their
// tally, or the range of their means.
struct WholePicture {
    std::optional<shading::VisitTally> visits;
    std::optional<shading::MeanRange> means;

    void add(const WholePicture& band)
    {
        if (band.visits) {
            shading::VisitTally& all = visits ? *visits : visits.emplace();
            all.most = std::max(all.most, band.visits->most);
            for (const auto& [count, pixels] : band.visits->pixelsByCount)
                all.pixelsByCount[count] += pixels;
        }
        if (band.means)
            means = means ? shading::MeanRange{std::min(means->least, band.means->least),
                                      std::max(means->most, band.means->most)}
                          : *band.means;
    }
};

// One band of the picture while the orbit's points are taken into it:
// drawn as the whole picture draws those rows (its canvas is the band, its
// twips placed as in the whole), or only counted, for the shades of the
// whole.
class Band {
public:
    // `reachedByText`: "end" may reach into its rows. Drawn, it is drawn
    // into `target` where that is given: the band's rows of the whole
    // picture.
    // Its maps are those of `keptMaps`, where given, made again for it.
    Band(const Plan& plan, const Placement& place, int top, int bandRows, bool drawing, bool reachedByText,
         picture::Image target = {}, std::unique_ptr<PointMaps>* keptMaps = nullptr)
        : m_request(plan.request), m_withText(reachedByText), m_rows(bandRows),
          m_origin(place.origin.x(), place.origin.y() - top), m_scale(place.scale)
    {
        const picture::Size extent(plan.size.width(), m_rows);
        const canvas::PixelGrid grid(m_origin, place.scale);
        if (drawing)
            draw(plan, std::move(target));
        if (!keptMaps) {
            m_maps = &m_ownMaps.emplace(m_request, extent, grid, false);
        } else if (*keptMaps) {
            (*keptMaps)->restart(m_request, extent, grid);
            m_maps = keptMaps->get();
        } else {
            *keptMaps = std::make_unique<PointMaps>(m_request, extent, grid, false);
            m_maps = keptMaps->get();
        }
    }

    // A band only counted so far drawn from now on, as if drawn from the
    // start: its points are in its maps, not yet on its picture.
    void draw(const Plan& plan, picture::Image target = {})
    {
        if (!target.isNull())
            m_picture.emplace(std::move(target), m_origin, canvas::foregroundColour, m_scale);
        else
            m_picture.emplace(picture::Size(plan.size.width(), m_rows), m_origin, canvas::foregroundColour,
                              m_scale);
        m_surface.emplace(*m_picture);
        if (!m_request.plain)
            orbit::drawAxes(*m_surface, plan.view);
    }

    void take(const shading::PointChunk& chunk) { m_maps->addAll(chunk); }
    void take(const shading::CellChunk& chunk)
    {
        if (!m_maps->marks || !m_picture)
            return m_maps->addCells(chunk);
        // A plain band drawn already takes its pixels straight onto its
        // picture, over the axes, as its marks would be painted: stores
        // that depend on nothing, where marks or'ed into a word wait on
        // the last point's in that word.
        const picture::Rgb red = picture::rgb(orbit::orbitColour.red, orbit::orbitColour.green, orbit::orbitColour.blue);
        m_picture->paintPicture([&](picture::Image& image) {
            std::uint8_t* const bits = image.bits();
            const std::ptrdiff_t perLine = image.bytesPerLine();
            for (const std::uint32_t cell : chunk.cells)
                reinterpret_cast<picture::Rgb*>(bits + std::ptrdiff_t(chunk.y(cell)) * perLine)[chunk.x(cell)] = red;
        });
        m_picture->markChanged(picture::Rect(0, 0, m_picture->image().width(), m_rows));
    }

    // What the whole picture's shades take from this band.
    WholePicture tally()
    {
        WholePicture found;
        if (m_maps->means) {
            if (const std::optional<shading::MeanRange> range = m_maps->means->range())
                found.means = *range;
        } else if (m_maps->visits) {
            found.visits = m_maps->visits->tally(m_request.style);
        }
        return found;
    }

    // The band finished: shaded with the whole picture's shades, the end
    // marked, the background put in, and at 16 bits where asked for.
    picture::Image finish(const WholePicture& whole)
    {
        const shading::VisitTally* wholeVisits = whole.visits ? &*whole.visits : nullptr;
        const shading::MeanRange* wholeMeans = whole.means ? &*whole.means : nullptr;
        // The points lie over the axes, and under the end.
        m_maps->paintOnto(*m_picture, m_request, wholeVisits, wholeMeans);
        if (!m_request.plain) {
            orbit::drawEndMarker(*m_surface);
            if (m_withText)
                m_surface->printHeldBack();
        }
        return finishPicture(std::move(*m_picture).takeImage(), m_request, m_maps->shaded(wholeVisits, wholeMeans));
    }

private:
    const RenderRequest& m_request;
    bool m_withText;
    int m_rows;
    picture::Point m_origin; // of the whole picture's twips, in the band's pixels
    double m_scale;
    std::optional<canvas::CanvasImage> m_picture;
    std::optional<TextHeldBack> m_surface;
    // Had after the picture: its own, or kept from picture to picture.
    std::optional<PointMaps> m_ownMaps;
    PointMaps* m_maps = nullptr;
};

// What the whole picture's shades take from a band's points, as
// Band::tally() finds it from the band's maps, but from the points alone:
// each point's pixel and place in the walk, sorted, give every visited
// pixel's visits in a run, in the order walked. Nothing is done for each
// pixel of the band, and no memory had for them.
WholePicture tallyOfPoints(const Plan& plan, const shading::PointChunk& points, const canvas::PixelGrid& grid,
                           picture::Size extent)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(points.at.size());
    for (std::size_t i = 0; i < points.at.size(); ++i) {
        const int x = grid.pixelX(points.at[i].x);
        const int y = grid.pixelY(points.at[i].y);
        if (unsigned(x) < unsigned(extent.width()) && unsigned(y) < unsigned(extent.height()))
            keys.push_back(std::uint64_t(std::uint64_t(y) * unsigned(extent.width()) + unsigned(x)) << 32 | i);
    }
    std::sort(keys.begin(), keys.end());
    const bool summing = plan.carried != Carrying::Nothing;
    const bool byCount = plan.request.style.shade == shading::Shading::EqHist;
    WholePicture found;
    shading::VisitTally tally;
    for (std::size_t run = 0; run < keys.size();) {
        const std::uint64_t cell = keys[run] >> 32;
        std::size_t end = run;
        double sum = 0;
        for (; end < keys.size() && keys[end] >> 32 == cell; ++end)
            if (summing)
                sum += points.values[std::size_t(keys[end] & 0xffffffffu)];
        const auto count = std::uint32_t(end - run);
        if (summing) {
            const double mean = sum / count;
            found.means = found.means ? shading::MeanRange{std::min(found.means->least, mean), std::max(found.means->most, mean)}
                                      : shading::MeanRange{mean, mean};
        } else {
            tally.most = std::max(tally.most, count);
            if (byCount)
                ++tally.pixelsByCount[count];
        }
        run = end;
    }
    if (!summing)
        found.visits = std::move(tally);
    return found;
}

// The progress of part `part` of `parts`, as one progress over them all.
RenderProgress partof(const RenderProgress& progress, int part, int parts)
{
    if (!progress)
        return {};
    return [=](std::int64_t done, std::int64_t steps) {
        const double share = (part + double(done) / double(std::max<std::int64_t>(steps, 1))) / parts;
        progress(std::int64_t(share * double(steps)), steps);
    };
}

} // namespace

StripBudget stripBudgetWithin(std::size_t limit)
{
    StripBudget budget;
    if (limit == 0)
        return budget;
    budget.limit = limit;
    budget.bandBytes = std::min(budget.bandBytes, limit / 4);
    budget.keptBytes = std::min(budget.keptBytes, limit / 8);
    // A thread's stack is 8 MiB of address space, and its allocator's arena
    // more: a thread for every 64 MiB of the limit.
    budget.threads = std::clamp(int(limit / (std::size_t(64) << 20)), 1, threadsOf(budget));
    return budget;
}

int stripsFor(const RenderRequest& request, const StripBudget& budget)
{
    const picture::Size size = pictureSize(request);
    const std::int64_t pixels = std::int64_t(size.width()) * size.height();
    // A stereo picture is made whole, from its two eyes' pictures.
    if (pixels <= wholePixels || request.stereo.layout != StereoLayout::None)
        return 1;
    // Bands small enough that a crew's worth are drawn at once within the
    // budget.
    const std::int64_t bandPixels =
        std::clamp<std::int64_t>(std::int64_t(budget.bandBytes / bytesPerPixel(request, true)) / threadsOf(budget),
                           size.width(), wholePixels);
    const std::int64_t rows = std::max<std::int64_t>(1, bandPixels / size.width());
    return int(std::min<std::int64_t>(size.height(), (size.height() + rows - 1) / rows));
}

std::size_t drawingBytes(const RenderRequest& request)
{
    const picture::Size size = pictureSize(request);
    return std::size_t(size.width()) * std::size_t(size.height()) * bytesPerPixel(request, true);
}

namespace {

// The picture of `request` from `points`, in `strips` bands, drawn by
// `crew` and handed to take() top to bottom. Where the points are kept,
// their walk was the first half of the progress.
void drawBands(const Plan& plan, int strips, OrbitPoints& points, parallel::WorkCrew& crew, const StripTaker& take,
               const RenderProgress& progress, const StripBudget& budget,
               std::vector<orbit::TwipsPoint>* giveBack = nullptr, SortRoom* room = nullptr,
               picture::Image* into = nullptr,
               std::vector<std::unique_ptr<PointMaps>>* keptMaps = nullptr)
{
    const RenderRequest& request = plan.request;
    const picture::Size size = plan.size;
    strips = std::clamp(strips, 1, size.height());
    const auto bandTop = [&](int strip) { return int(std::int64_t(size.height()) * strip / strips); };
    const std::int64_t bandPixels = std::int64_t(size.width()) * bandTop(1) + size.width();
    // Bands at once: as many as the budget holds, but no more than the
    // crew draws at once where the points are kept; where they are
    // walked again, each crew's worth is a walk.
    const bool keeping = points.kept();
    const auto atonce = [&](bool drawing) {
        const std::int64_t fit = std::int64_t(budget.bandBytes / bytesPerPixel(request, drawing)) / bandPixels;
        return int(std::clamp<std::int64_t>(fit, 1, keeping ? std::min(strips, crew.size()) : strips));
    };
    const auto crewsOf = [&](bool drawing) { return (strips + atonce(drawing) - 1) / atonce(drawing); };
    // Where they are walked again, each walk is a part of the progress.
    const int parts = keeping ? 2 : (request.fit ? 1 : 0) + (request.density ? crewsOf(false) : 0) + crewsOf(true);
    int part = keeping ? 1 : 0;
    const auto nextWalk = [&]() -> RenderProgress {
        return keeping ? RenderProgress{} : partof(progress, part++, parts);
    };
    const Placement place = request.fit ? fittedTo(points.bounds(nextWalk()), plan) : centred(plan);
    // The rows that "end" reaches, its letters rasterised here, before the
    // bands and their counts are had.
    int textTop = 0;
    int textBottom = 0;
    if (!request.plain) {
        const std::shared_ptr<const glyphs::TextMask> letters = canvas::carriedText(orbit::endText, place.scale);
        textTop = canvas::PixelGrid(place.origin, place.scale).pixelY(orbit::endMarkerAt.y) + letters->top;
        textBottom = textTop + letters->height;
    }
    // With a row to spare either way.
    const auto withText = [&](int top, int rows) {
        return !request.plain && top <= textBottom && top + rows >= textTop;
    };

    // Kept, the points are sorted into the bands once: each band then
    // takes only its own.
    std::optional<BandedPoints> banded;
    if (keeping) {
        std::vector<int> bandOfRow(std::size_t(size.height()));
        for (int strip = 0; strip < strips; ++strip)
            std::fill(bandOfRow.begin() + bandTop(strip), bandOfRow.begin() + bandTop(strip + 1), strip);
        banded = points.sortIntoBands(canvas::PixelGrid(place.origin, place.scale), size.width(), bandOfRow,
                                      strips, crew, room);
    }
    // A band's own points, or where only their pixels were kept, those.
    const auto feed = [&](Band& band, int which) {
        if (banded->ofCells())
            banded->eachCellsOf(which, bandTop(which), [&](const shading::CellChunk& chunk) { band.take(chunk); });
        else
            band.take(banded->band(which));
    };
    int bandsDone = 0;
    const int bandPasses = strips * (request.density ? 2 : 1);
    const auto bandProgress = [&](int bands) {
        bandsDone += bands;
        if (keeping && progress)
            partof(progress, part, parts)(bandsDone, bandPasses);
    };

    if (keptMaps)
        keptMaps->resize(std::size_t(strips));
    // Fetched once, here: the bands' threads must not detach it at once.
    std::uint8_t* const intoBits = into ? into->bits() : nullptr;
    WholePicture whole;
    // Drawn into the whole picture, the bands take no memory of their own
    // but their maps: all are made at once, and a density picture's are
    // counted once, for the whole picture's shades, and then drawn.
    std::vector<std::optional<Band>> counted(into && request.density ? std::size_t(strips) : 0);
    const auto pass = [&](bool drawing) {
        const int crewSize = into ? strips : atonce(drawing);
        for (int first = 0; first < strips; first += crewSize) {
            const int count = std::min(crewSize, strips - first);
            std::vector<WholePicture> found(static_cast<std::size_t>(count));
            std::vector<picture::Image> finished(static_cast<std::size_t>(count));
            const auto finish = [&](int i, Band& done) {
                if (drawing)
                    finished[std::size_t(i)] = done.finish(whole);
                else
                    found[std::size_t(i)] = done.tally();
            };
            const auto makeBand = [&](std::optional<Band>& made, int i) -> Band& {
                const int top = bandTop(first + i);
                const int rows = bandTop(first + i + 1) - top;
                picture::Image target;
                if (drawing && intoBits)
                    target = picture::Image::over(intoBits + std::ptrdiff_t(top) * into->bytesPerLine(),
                                                  picture::Size(size.width(), rows), into->bytesPerLine(),
                                                  picture::Format::RGB32);
                return made.emplace(plan, place, top, rows, drawing, withText(top, rows), std::move(target),
                                    keptMaps ? &(*keptMaps)[std::size_t(first + i)] : nullptr);
            };
            if (banded && !counted.empty()) {
                crew.run(count, [&](int i) {
                    std::optional<Band>& each = counted[std::size_t(first + i)];
                    if (!drawing) {
                        feed(makeBand(each, i), first + i);
                        finish(i, *each);
                        return;
                    }
                    const int top = bandTop(first + i);
                    each->draw(plan, picture::Image::over(intoBits ? intoBits + std::ptrdiff_t(top) *
                                                                                    into->bytesPerLine()
                                                                   : nullptr,
                                                          picture::Size(size.width(), bandTop(first + i + 1) - top),
                                                          into ? into->bytesPerLine() : 0, picture::Format::RGB32));
                    finish(i, *each);
                    each.reset();
                });
            } else if (banded && !drawing) {
                crew.run(count, [&](int i) {
                    const int top = bandTop(first + i);
                    const shading::PointChunk own = banded->band(first + i);
                    const picture::Size extent(size.width(), bandTop(first + i + 1) - top);
                    // A band of many pixels and few points is tallied from
                    // its points alone (its pixels numbered within 32
                    // bits); one of few pixels, from its counts.
                    const std::int64_t pixels = std::int64_t(extent.width()) * extent.height();
                    if (pixels > 8 * std::int64_t(own.at.size()) && pixels < (std::int64_t(1) << 32)) {
                        found[std::size_t(i)] = tallyOfPoints(
                            plan, own, canvas::PixelGrid(picture::Point(place.origin.x(), place.origin.y() - top), place.scale),
                            extent);
                    } else {
                        std::optional<Band> band;
                        makeBand(band, i).take(own);
                        finish(i, *band);
                    }
                });
            } else if (banded) {
                // Each band made, drawn from its own points and finished
                // by one thread.
                crew.run(count, [&](int i) {
                    std::optional<Band> one;
                    feed(makeBand(one, i), first + i);
                    finish(i, *one);
                });
            } else {
                std::vector<std::optional<Band>> bands(static_cast<std::size_t>(count));
                crew.run(count, [&](int i) { makeBand(bands[std::size_t(i)], i); });
                points.each(
                    [&](const shading::PointChunk& chunk) {
                        crew.run(count, [&](int i) { bands[std::size_t(i)]->take(chunk); });
                    },
                    nextWalk());
                crew.run(count, [&](int i) {
                    finish(i, *bands[std::size_t(i)]);
                    bands[std::size_t(i)].reset();
                });
            }
            for (const WholePicture& each : found)
                whole.add(each);
            for (picture::Image& strip : finished) {
                if (drawing)
                    take(strip);
                strip = picture::Image();
            }
            bandProgress(count);
        }
    };
    if (request.density)
        pass(false);
    pass(true);
    if (room && banded) {
        // One band's points are the points themselves, not a sorted copy.
        if (strips == 1) {
            room->unsortedAt = std::move(banded->at);
            room->unsortedValues = std::move(banded->values);
        } else {
            room->sorted = std::move(*banded);
        }
    } else if (giveBack && banded) {
        *giveBack = std::move(banded->at);
    }
}

// What a render in `strips` takes at once, at most, beside the program:
// the bands drawn at once, each finished into its strip and written from
// that; the points kept (`kept` of them), or a walk's two chunks of them;
// a stack for each thread and the walk's; and the writer's own.
std::size_t leastBytes(const Plan& plan, int strips, const StripBudget& budget, std::size_t kept)
{
    constexpr std::size_t mib = std::size_t(1) << 20;
    const picture::Size size = plan.size;
    const std::size_t perrow = std::size_t(size.width()) * bytesPerPixel(plan.request, true);
    const int rows = (size.height() + std::max(strips, 1) - 1) / std::max(strips, 1);
    const std::size_t drawing = std::size_t(size.width()) * std::size_t(size.height()) * bytesPerPixel(plan.request, true);
    const std::size_t bands = std::max(std::min(budget.bandBytes, drawing), perrow * std::size_t(std::max(rows, 1)));
    const std::size_t pointBytes = sizeof(orbit::TwipsPoint) + (plan.carried != Carrying::Nothing ? sizeof(double) : 0);
    const std::size_t points = kept > 0 ? kept * OrbitPoints::bytesPerPoint(plan.carried) : 2 * mib * pointBytes;
    return 3 * bands + points + 8 * mib * std::size_t(threadsOf(budget) + 1) + 16 * mib;
}

} // namespace

void renderInStrips(const RenderRequest& request, int strips, const StripTaker& take, const RenderProgress& progress,
                    const StripBudget& budget)
{
    if (drawnFinely(request))
        return renderFinelyInStrips(request, strips, take, progress, budget);
    const Plan plan(request);
    const bool keepable = std::size_t(plan.drawn) <= budget.keptBytes / OrbitPoints::bytesPerPoint(plan.carried);
    // Told at once, not after the walks: under a limit, the least this
    // render takes at its height must fit it.
    if (budget.limit > 0 && leastBytes(plan, strips, budget, keepable ? std::size_t(plan.drawn) : 0) > budget.limit)
        throw std::bad_alloc();
    readyText(request);
    parallel::WorkCrew crew(threadsOf(budget));
    // Where they are kept, the points' walk is the first half of the
    // progress, and the bands the second.
    OrbitPoints points(request.steps, request.skip, plan.view, request.map, plan.carried, budget.keptBytes,
                       keepable ? partof(progress, 0, 2) : RenderProgress{});
    drawBands(plan, strips, points, crew, take, progress, budget);
}

picture::Image renderFromPoints(const RenderRequest& request, std::vector<orbit::TwipsPoint> at,
                                std::vector<double> values, parallel::WorkCrew& crew,
                                std::vector<orbit::TwipsPoint>* giveBack)
{
    return renderFromPoints(Plan(request), std::move(at), std::move(values), crew, giveBack);
}

picture::Image renderFromPoints(const Plan& plan, std::vector<orbit::TwipsPoint> at, std::vector<double> values,
                                parallel::WorkCrew& crew, std::vector<orbit::TwipsPoint>* giveBack)
{
    const RenderRequest& request = plan.request;
    OrbitPoints points(request.steps, request.skip, plan.view, plan.carried, std::move(at), std::move(values));
    const picture::Size size = plan.size;
    picture::Image whole;
    int top = 0;
    // Two bands a thread, so that the crew shares out the orbit's dense
    // and sparse rows evenly; one, unsorted, for a crew of one.
    const int strips = crew.size() == 1 ? 1 : std::min(size.height(), 2 * crew.size());
    drawBands(
        plan, strips, points, crew,
        [&](const picture::Image& strip) {
            // One strip is the whole picture.
            if (strips == 1) {
                whole = strip;
                return;
            }
            if (whole.isNull()) {
                try {
                    whole = picture::Image(size, strip.format());
                } catch (const orbitplot::OutOfMemory&) {
                    throw orbitplot::OutOfMemory("for a picture of " + std::to_string(size.width()) + " x " +
                                                     std::to_string(size.height()) + " pixels",
                                                 std::size_t(strip.bytesPerLine()) * std::size_t(size.height()));
                }
            }
            for (int y = 0; y < strip.height(); ++y)
                std::memcpy(whole.scanLine(top + y), strip.constScanLine(y), std::size_t(strip.bytesPerLine()));
            top += strip.height();
        },
        {}, {}, giveBack);
    return whole;
}

namespace {

// The picture's pixels left in the system's small pages, where they would
// be had in large ones.
void inSmallPages(picture::Image& picture)
{
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
    if (picture.isNull())
        return;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(picture.bits());
    const std::uintptr_t first = (start + page - 1) / page * page;
    const std::uintptr_t end = (start + picture.sizeInBytes()) / page * page;
    if (end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_NOHUGEPAGE);
#else
    (void)picture;
#endif
}

} // namespace

picture::Image* FrameScratch::picture(picture::Size size)
{
    // A picture no one else holds is one whose last reader let it go: what
    // it read comes before what is drawn into it here.
    const auto free = [](const picture::Image& picture) {
        if (!picture.isDetached())
            return false;
        std::atomic_thread_fence(std::memory_order_acquire);
        return true;
    };
    for (picture::Image& kept : m_pictures) {
        if (kept.size() == size && free(kept)) {
            // A transparent picture took an alpha channel in place.
            kept.reinterpretAsFormat(picture::Format::RGB32);
            return &kept;
        }
    }
    // Two are on show or on their way there at once; a third is drawn.
    // In small pages: a picture in pages of 2 MiB, aligned to them, paints
    // onto a window more slowly.
    constexpr std::size_t kept = 3;
    picture::Image made;
    try {
        made = picture::Image(size, picture::Format::RGB32);
    } catch (const orbitplot::OutOfMemory&) {
        return nullptr;
    }
    inSmallPages(made);
    for (picture::Image& old : m_pictures) {
        if (free(old)) {
            old = std::move(made);
            return &old;
        }
    }
    if (m_pictures.size() < kept) {
        m_pictures.push_back(std::move(made));
        return &m_pictures.back();
    }
    // All held elsewhere: this one is not kept.
    m_spare = std::move(made);
    return &m_spare;
}

namespace {

// The bands a frame is drawn in on a crew of `crewSize`: two a thread, so
// that the crew shares out the orbit's dense and sparse rows evenly; one
// for a crew of one.
int frameStrips(picture::Size size, int crewSize)
{
    return std::clamp(crewSize == 1 ? 1 : std::min(size.height(), 2 * crewSize), 1, std::max(1, size.height()));
}

} // namespace

std::optional<FrameBands> frameBands(const Plan& plan, int crewSize)
{
    if (plan.request.fit || plan.request.depth == 16 || plan.size.height() < 1)
        return std::nullopt;
    const Placement place = centred(plan.request, plan.size);
    const int strips = frameStrips(plan.size, crewSize);
    FrameBands found{canvas::PixelGrid(place.origin, place.scale), place.origin, place.scale, plan.size.width(), strips,
                     std::vector<int>(std::size_t(plan.size.height()))};
    // As drawBands divides the rows.
    const auto bandTop = [&](int strip) { return int(std::int64_t(plan.size.height()) * strip / strips); };
    for (int strip = 0; strip < strips; ++strip)
        std::fill(found.bandOfRow.begin() + bandTop(strip), found.bandOfRow.begin() + bandTop(strip + 1), strip);
    const int columnBits = std::bit_width(unsigned(plan.size.width() - 1));
    if (columnBits + std::bit_width(unsigned(plan.size.height() - 1)) < 32)
        found.cellShift = columnBits;
    return found;
}

picture::Image renderFromPoints(const Plan& plan, std::vector<orbit::TwipsPoint> at, std::vector<double> values,
                                parallel::WorkCrew& crew, FrameScratch& scratch)
{
    const RenderRequest& request = plan.request;
    // At 16 bits a channel each band is a picture of its own.
    picture::Image* into = request.depth == 16 ? nullptr : scratch.picture(plan.size);
    // Only the points' pixels kept: they are drawn into a whole picture.
    if (!into && scratch.sorting.found && scratch.sorting.found->cellShift >= 0)
        throw orbitplot::OutOfMemory("for a picture of " + std::to_string(plan.size.width()) + " x " +
                                         std::to_string(plan.size.height()) + " pixels",
                                     std::size_t(plan.size.width()) * std::size_t(plan.size.height()) * 4);
    if (!into)
        return renderFromPoints(plan, std::move(at), std::move(values), crew, &scratch.sorting.unsortedAt);
    OrbitPoints points(request.steps, request.skip, plan.view, plan.carried, std::move(at), std::move(values));
    const int strips = frameStrips(plan.size, crew.size());
    picture::Format format = picture::Format::RGB32;
    drawBands(
        plan, strips, points, crew, [&](const picture::Image& strip) { format = strip.format(); }, {}, {}, nullptr,
        &scratch.sorting, into, &scratch.bandMaps);
    // A transparent background's bands took an alpha channel in place.
    into->reinterpretAsFormat(format);
    return *into;
}

picture::Image renderFromStates(const RenderRequest& request, std::span<const orbit::Point3> states,
                                parallel::WorkCrew& crew, const RenderProgress& progress)
{
    return renderFromStates(Plan(request), states, crew, progress);
}

picture::Image renderFromStates(const Plan& plan, std::span<const orbit::Point3> states, parallel::WorkCrew& crew,
                                const RenderProgress& progress)
{
    const RenderRequest& request = plan.request;
    OrbitPoints points(request.steps, request.skip, plan.view, plan.carried, states);
    picture::Image whole;
    drawBands(
        plan, 1, points, crew, [&](const picture::Image& strip) { whole = strip; }, progress, {});
    return whole;
}

} // namespace render
