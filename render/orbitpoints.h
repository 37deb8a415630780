#pragma once

#include "placement.h"
#include "shading/pointchunk.h"
#include "request.h"

#include "projection.h"
#include "uninitialised.h"

#include "canvas/pixelgrid.h"

#include "parallel/workcrew.h"

#include "orbit/mapparameters.h"
#include "orbit/view.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace render {

// The points of a walk sorted into bands of a picture's rows, each band's
// in the order walked: a band then takes only its own points.
struct BandedPoints {
    std::vector<orbit::TwipsPoint> at;
    std::vector<double> values;
    std::vector<std::size_t> first; // where each band's points begin, and one past the last
    // Or, where their pixels were found as they were made, those alone
    // (as CellChunk holds them), in place of the points.
    std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> cells;
    int cellShift = -1;
    // They were put straight into their bands as they were found, each
    // slice of the points in a run of its own with room to spare: band b's
    // of slice s are cells [runs[2 i], runs[2 i + 1]) for
    // i = b * runsPerBand + s, and `first` is not used.
    std::vector<std::size_t> runs;
    int runsPerBand = 0;

    shading::PointChunk band(int which) const;
    // Band `which`'s cells, its first row `top` of the whole picture, to
    // take(CellChunk), a run after another.
    template <class Take>
    void eachCellsOf(int which, int top, Take&& take) const
    {
        for (int slice = 0; slice < runsPerBand; ++slice) {
            const std::size_t run = 2 * (std::size_t(which) * std::size_t(runsPerBand) + std::size_t(slice));
            take(shading::CellChunk{std::span(cells).subspan(runs[run], runs[run + 1] - runs[run]), cellShift, top});
        }
    }
    bool ofCells() const { return cellShift >= 0; }
};

// Memory for a sort of points into bands, kept from one sort to the next,
// so that a picture drawn again and again takes none anew: the sorted
// points, the band of each, and the points as they were before the sort.
struct SortRoom {
    BandedPoints sorted;
    std::vector<int> bandOf;
    std::vector<orbit::TwipsPoint> unsortedAt;
    std::vector<double> unsortedValues;
    std::vector<std::uint32_t, UninitialisedAllocator<std::uint32_t>> unsortedCells; // a picture's pixels set aside, to be sorted into its bands

    // The points' bands, found already as they were made, slice by slice
    // (`bandOf` holds each one's): what the sort would find first.
    struct Found {
        picture::Point origin; // of the grid they were found on
        double scale = 1;
        int width = 0;
        int bands = 0;
        int slices = 0; // of the points, in equal parts
        std::vector<std::vector<std::size_t>> inSlice; // each slice's points in each band
        // At least 0 where each point's pixel was found instead, as a cell
        // shifted so, and put into its band already, in `sorted`'s runs
        // (`bandOf` unused); the points themselves not kept: the picture
        // takes only their pixels.
        int cellShift = -1;
        bool placed = false;
    };
    std::optional<Found> found;
    // How many of the last picture's cells fell in each band from each
    // slice (a band's slices after one another), for the runs of the next.
    std::vector<std::size_t> lastFound;
};

// The points of a picture's walk (and the values they carry), for a
// picture drawn in many bands: its states do not depend on the band, so
// where the points fit in `keepBytes` the orbit is walked once and they
// are kept; where they do not, it is walked again whenever they are all
// wanted, chunk by chunk.
class OrbitPoints {
public:
    // Walks the orbit now where its points are kept, telling progress.
    // Throws what the walk throws.
    OrbitPoints(std::int64_t stepCount, std::int64_t skipCount, const orbit::ViewFields& walkView,
                const orbit::MapParameters& walkMap, Carrying carriedKind, std::size_t keepBytes,
                const RenderProgress& progress);

    // The points given, kept: walked already.
    OrbitPoints(std::int64_t stepCount, std::int64_t skipCount, const orbit::ViewFields& walkView,
                Carrying carriedKind, std::vector<orbit::TwipsPoint> points, std::vector<double> pointValues)
        : m_steps(stepCount), m_skip(skipCount), m_view(walkView), m_carried(carriedKind), m_keeping(true),
          m_at(std::move(points)), m_values(std::move(pointValues))
    {
    }

    // The points of kept states, projected a few thousand at a time as
    // they are wanted, never all at once: for a picture drawn by one
    // thread, which then reads each state once and writes no points.
    // `keptStates` are those of the steps after the skip, and outlive this.
    OrbitPoints(std::int64_t stepCount, std::int64_t skipCount, const orbit::ViewFields& walkView,
                Carrying carriedKind, std::span<const orbit::Point3> keptStates)
        : m_steps(stepCount), m_skip(skipCount), m_view(walkView), m_carried(carriedKind), m_states(keptStates),
          m_fromStates(true)
    {
    }

    bool kept() const { return m_keeping; }

    // The bytes each point takes, kept, and sorted into bands.
    static std::size_t bytesPerPoint(Carrying carried);

    using ChunkTaker = std::function<void(const shading::PointChunk& chunk)>;

    // Every point, in the order walked, handed to take() in chunks: the
    // kept ones in one, or walked anew (progress told), in chunks of a
    // million; the next chunk is walked while take() has the last. Kept
    // states are told as progress every million. What the walk, take() or
    // progress() throws comes out here.
    void each(const ChunkTaker& take, const RenderProgress& progress) const;

    // The bounds of the points, walked anew where they are not kept.
    TwipsBounds bounds(const RenderProgress& progress) const;

    // The kept points that fall on a picture `width` wide placed by
    // `grid`, sorted into the bands of its rows: `bandOfRow[y]` is the
    // band of row y. They are no longer kept here after: where `room` is
    // given, they are left in it as they were, and the sort takes its
    // memory from it. The crew sorts them.
    BandedPoints sortIntoBands(const canvas::PixelGrid& grid, int width, const std::vector<int>& bandOfRow, int bands,
                               parallel::WorkCrew& crew, SortRoom* room = nullptr);

    // Each point's band (-1: off the picture) into `bandOf`, and how many
    // fall in each band added to `counted`, as the sort finds them.
    static void findBands(std::span<const orbit::TwipsPoint> points, const canvas::PixelGrid& grid, int width,
                          const std::vector<int>& bandOfRow, int* bandOf, std::vector<std::size_t>& counted);
    // Each of `states` projected as projectStates() projects it, and the
    // pixel it falls on, where it falls on the picture, as a cell (its row
    // shifted by `shift`, or'ed with its column) written straight into its
    // band's run of `cells`: band b's from next[b] on, next[b] left one past
    // its last. Where that reaches end[b], the cell goes to `aside`
    // instead, and asideInBand[b] counts it; how many went there is
    // returned. A row and a column take fewer than 32 bits.
    static std::size_t placeCells(std::span<const orbit::Point3> states, const orbit::ViewFields& view,
                                  const orbit::ViewTurns& turns, const canvas::PixelGrid& grid, int width,
                                  const std::vector<int>& bandOfRow, int shift, std::uint32_t* cells,
                                  std::size_t* next, const std::size_t* end, std::uint32_t* aside,
                                  std::size_t* asideInBand);

private:

    std::int64_t m_steps;
    std::int64_t m_skip;
    orbit::ViewFields m_view;
    orbit::MapParameters m_map; // of the walk; the others are walked already
    Carrying m_carried;
    bool m_keeping = false;
    std::vector<orbit::TwipsPoint> m_at;
    std::vector<double> m_values;
    std::span<const orbit::Point3> m_states;
    bool m_fromStates = false;
};

} // namespace render
