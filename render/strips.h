#pragma once

#include "orbitpoints.h"
#include "pointmaps.h"
#include "plan.h"
#include "request.h"

#include "canvas/pixelgrid.h"

#include "orbit/point3.h"

#include "parallel/workcrew.h"

#include "picture/image.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <memory>
#include <span>
#include <vector>

namespace render {

// What a picture drawn in strips may take: memory for the bands drawn at
// once, memory for the orbit's points kept between them, and threads.
struct StripBudget {
    std::size_t bandBytes = std::size_t(512) << 20;
    std::size_t keptBytes = std::size_t(768) << 20;
    int threads = 0; // 0: one for each of the machine's cores
    // All that the render may take, beside what the program has: 0, no
    // limit.
    std::size_t limit = 0;
};

// The budget under a limit on memory of `limit` bytes (0: none): a share
// of it for the bands and the points, and no more threads than their
// stacks leave room for.
StripBudget stripBudgetWithin(std::size_t limit);

// How many strips a picture of `request` takes to be drawn within
// `budget`, a crew of them at once: 1 where it is drawn whole (up to 32
// million pixels).
int stripsFor(const RenderRequest& request, const StripBudget& budget = {});

// The bytes a whole picture of `request` takes while it is drawn: its
// canvas, and its counts or sums.
std::size_t drawingBytes(const RenderRequest& request);

// Told each strip of a picture drawn in strips, top to bottom; each as
// wide as the picture.
using StripTaker = std::function<void(const picture::Image& strip)>;

// The picture that renderOrbit draws, pixel for pixel, drawn in `strips`
// horizontal strips, each handed to take() when finished: for a picture
// too large to hold whole. The orbit is walked once and its points kept,
// where they fit the budget, and the strips are drawn from them on every
// thread at once; where they do not fit, the orbit is walked again for
// each crew's worth of strips. A density picture's strips are counted
// once beforehand, for the shades of the whole. Where what the bands, the
// points and the threads take at once would pass the budget's limit,
// throws std::bad_alloc before any walk.
void renderInStrips(const RenderRequest& request, int strips, const StripTaker& take,
                    const RenderProgress& progress = {}, const StripBudget& budget = {});

// What a picture drawn again and again from kept points keeps from one
// picture to the next, so that none takes new memory: the room of the
// sort into bands, and the pictures made, each drawn into again once no
// one else holds it.
class FrameScratch {
public:
    SortRoom sorting;
    // Each band's maps, made again for the next picture.
    std::vector<std::unique_ptr<PointMaps>> bandMaps;

    // A picture of `size` in RGB32 to draw into, held by no one but this:
    // one made before where one is free, else a new one (kept, up to a
    // few). Null where its memory cannot be had.
    picture::Image* picture(picture::Size size);

private:
    std::vector<picture::Image> m_pictures;
    picture::Image m_spare; // drawn into while all the kept ones are held
};

// The bands that renderFromPoints draws a picture of `plan` in, into a
// scratch picture on a crew of `crewSize`, and where its points fall on
// them: for its points' bands to be found as they are made. None where the
// picture is fitted (its place found from its points) or of 16 bits.
struct FrameBands {
    canvas::PixelGrid grid;
    picture::Point origin;
    double scale;
    int width;
    int bands;
    std::vector<int> bandOfRow;
    // The shift of a pixel's row in its cell, where a cell holds its row
    // and column in fewer than 32 bits; else -1.
    int cellShift = -1;
};
std::optional<FrameBands> frameBands(const Plan& plan, int crewSize);

// The picture that renderOrbit draws, pixel for pixel, from the points of
// its walk given: their twips for the request's view, and where it colours
// by depth or by time, the value each carries (its depth, or its step).
// Drawn in bands by `crew`: for a picture drawn again and again from the
// orbit's kept states. The memory of `at` may come back through
// `giveBack`, for the next picture's points. Throws orbit::RuntimeFault or
// orbitplot::OutOfMemory.
picture::Image renderFromPoints(const RenderRequest& request, std::vector<orbit::TwipsPoint> at,
                                std::vector<double> values, parallel::WorkCrew& crew,
                                std::vector<orbit::TwipsPoint>* giveBack = nullptr);
picture::Image renderFromPoints(const Plan& plan, std::vector<orbit::TwipsPoint> at, std::vector<double> values,
                                parallel::WorkCrew& crew, std::vector<orbit::TwipsPoint>* giveBack = nullptr);
// The same, the bands drawn straight into the rows of one of `scratch`'s
// pictures, which is the picture returned, and the sort's memory taken from
// it; the memory of `at` and `values` comes back in scratch.sorting's
// unsortedAt and unsortedValues.
picture::Image renderFromPoints(const Plan& plan, std::vector<orbit::TwipsPoint> at, std::vector<double> values,
                                parallel::WorkCrew& crew, FrameScratch& scratch);

// The same picture from the orbit's kept states, those of the steps after
// the request's skip, in one band, each state projected as the band takes
// it: for a picture drawn by one thread of many side by side, which reads
// each state once and keeps no points. progress() is told every million
// states; what it throws comes out here.
picture::Image renderFromStates(const RenderRequest& request, std::span<const orbit::Point3> states,
                                parallel::WorkCrew& crew, const RenderProgress& progress = {});
picture::Image renderFromStates(const Plan& plan, std::span<const orbit::Point3> states, parallel::WorkCrew& crew,
                                const RenderProgress& progress = {});

} // namespace render
