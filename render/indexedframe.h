#pragma once

#include "keptstates.h"
#include "placement.h"
#include "plan.h"
#include "request.h"

#include "picture/rgb.h"
#include "picture/geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace render {

// What a picture draws beside its points, as the pixels it sets: the axes
// under the points, the end marker and "end" over them. The same for every
// frame of one size and place, so it is drawn once and shared.
struct FrameMarks;

// The marks of the frames of one animation, drawn once for all of them on
// whichever thread first asks, and shared by the threads that make them.
class FrameMarksCache {
public:
    std::shared_ptr<const FrameMarks> marksFor(const Plan& plan, const Placement& place);

private:
    std::mutex m_guard;
    std::shared_ptr<const FrameMarks> m_last;
};

// A frame of an animation as the palette indices of its pixels, made
// straight from the bits of the pixels its points fall on (or their counts
// of visits, through the shades) and the marks, without the picture of 32
// bits a pixel in between: the colours and indices are those of
// FrameMaker::frame()'s picture, pixel for pixel, in the order a palette
// PNG of it holds them. Its buffers are kept from frame to frame; one
// thread uses it.
class IndexedFrame {
public:
    explicit IndexedFrame(std::shared_ptr<FrameMarksCache> marks);
    ~IndexedFrame();
    IndexedFrame(const IndexedFrame&) = delete;
    IndexedFrame& operator=(const IndexedFrame&) = delete;

    // Whether pictures of `request` can be made so: plain or shaded by
    // visits, 8 bits a channel, on an opaque background, at a place of
    // their own (not fitted).
    static bool suits(const RenderRequest& request);

    // Makes the frame of `request`, whose skip is the one `kept` holds and
    // whose steps are at most those it holds, calling check() every
    // million states; what that throws comes out here. False, with nothing
    // made, where the frame has more than 256 colours. Throws
    // orbitplot::OutOfMemory.
    bool make(const RenderRequest& request, const KeptStates& kept, const std::function<void()>& check = {});

    // Of the frame made last.
    picture::Size size() const { return m_size; }
    // Its colours in the order they first appear, row by row.
    const std::vector<picture::Rgb>& colours() const { return m_colours; }
    // Row y, each pixel's place in colours() in `bits` bits (1, 2, 4 or 8,
    // enough for them all), the first pixel in the high bits of the first
    // byte and the last byte's unused bits 0: (width x bits + 7) / 8 bytes.
    void packRow(int y, int bits, std::uint8_t* row) const;

private:
    void markPoints(const Plan& plan, const Placement& place, const KeptStates& kept,
                    const std::function<void()>& check);
    bool indexPlain(const RenderRequest& request);
    bool indexDensity(const RenderRequest& request);

    std::shared_ptr<FrameMarksCache> m_cache;
    std::shared_ptr<const FrameMarks> m_marks;
    picture::Size m_size;
    int m_wordsPerLine = 0;
    bool m_density = false;
    std::vector<std::uint64_t> m_bits;   // plain: a bit a pixel its points fall on
    std::vector<std::uint32_t> m_counts; // density: each pixel's visits
    std::vector<std::uint8_t> m_index;   // density: each pixel's index
    std::vector<picture::Rgb> m_colours;
    // Plain: the index of each kind of pixel (background, axis, point,
    // marker), and its row's words of each kind, for packing.
    int m_indexOf[4] = {0, 0, 0, 0};
    mutable std::vector<std::uint64_t> m_high, m_low;
    mutable std::vector<std::uint8_t> m_table;
    mutable int m_tableBits = 0;
};

} // namespace render
