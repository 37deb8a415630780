#pragma once

#include "shading/densitystyle.h"
#include "stereolayout.h"

#include "orbit/mapparameters.h"
#include "orbit/view.h"

#include "picture/geometry.h"
#include "picture/rgb.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

namespace render {

// The colour of a picture's background as it was read, each channel of 16
// bits: a colour written with 16 bits a channel that is black at 8 is
// still not black, and a recipe names it. What is drawn takes its 8 bits.
class Background {
public:
    constexpr Background() = default;
    constexpr explicit Background(picture::Rgba64 colour) : m_colour(colour) {}
    static constexpr Background black() { return Background(picture::Rgba64{0, 0, 0, 0xffff}); }
    static constexpr Background transparent() { return Background(picture::Rgba64{0, 0, 0, 0}); }
    // An opaque colour of 8 bits a channel.
    static constexpr Background rgb(int red, int green, int blue)
    {
        return Background(picture::Rgba64::fromArgb32(picture::rgb(red, green, blue)));
    }

    constexpr picture::Rgba64 rgba64() const { return m_colour; }
    // The channels to the nearest 8 bits: 255 is opaque.
    constexpr int alpha() const { return picture::eightOf(m_colour.a); }
    constexpr picture::Rgb rgba() const { return m_colour.toArgb32(); }
    constexpr picture::Rgb rgb() const { return rgba() | 0xff000000u; }
    // "#rrggbb" of rgba(), in lower case.
    std::string name() const;

    friend constexpr bool operator==(const Background&, const Background&) = default;

private:
    picture::Rgba64 m_colour{0, 0, 0, 0xffff};
};

// A picture of the orbit made without a window. Left as they are, the
// options give the window's own picture, pixel for pixel; any other value
// draws that many steps of the same orbit, from that view, that much
// larger, or shaded by how often each pixel is visited, or the orbit of
// another member of the map's family.
struct RenderRequest {
    static constexpr std::int64_t mostSteps = 1'000'000'000'000;
    static constexpr double largestScale = 8;
    // With a size of its own, the scale no longer sizes the picture.
    static constexpr double largestSizedScale = 256;
    static constexpr int farthestPan = 1'000'000;
    static constexpr int smallestSide = 16;
    static constexpr int largestSide = 65535;

    std::int64_t steps = 2'000'000;
    std::int64_t skip = 0; // the first steps, drawn nowhere
    double theta = 0;      // the view angles, in degrees
    double phi = 0;
    double rho = 0;
    double scale = 1; // pixels for every 15 twips
    // The picture's size; 0 x 0: the window's frame at `scale`. Another
    // size holds that frame at its centre.
    picture::Size size{0, 0};
    bool fit = false; // the scale and place that fill the picture with the orbit
    // The orbit moved by this many pixels from that place (centred, or
    // fitted), right and down.
    picture::Point pan{0, 0};
    bool plain = false; // no axes and no end marker
    bool density = false;
    shading::DensityStyle style{}; // of a density picture
    // What is not drawn on: black, another opaque colour, or transparent.
    Background background = Background::black();
    // Bits a channel: 8, or 16 for a density picture whose shades keep
    // their very places in the map.
    int depth = 8;
    orbit::MapParameters map{}; // whose orbit; the window's map from the origin
    // Each pixel the N x N pixels of the picture at N times the scale: its
    // coverage, or its counts summed (supersample.h). 1: none.
    int supersample = 1;
    static constexpr int largestSupersample = 8;
    // A density picture's counts spread up to this many pixels where they
    // are few (shading/smoothing.h). 0: none.
    int smooth = 0;
    Stereo stereo{};            // two views in one picture, or one
};

// The steps a request skips: never more than it walks.
inline std::int64_t skippedSteps(const RenderRequest& request)
{
    return std::min(request.skip, request.steps);
}

// The steps whose points a request draws.
inline std::int64_t drawnSteps(const RenderRequest& request)
{
    return request.steps - skippedSteps(request);
}

// The view of a request: the window's standard view, turned by its angles.
orbit::ViewFields viewOf(const RenderRequest& request);

// The size of the window's frame at `scale`: 1520 x 1080 pixels at 1.
picture::Size frameSize(double scale);

// The size of the picture that `request` asks for: of both eyes' views
// side by side, twice as wide.
picture::Size pictureSize(const RenderRequest& request);

// Told every million steps or so how far the render has come. Whatever it
// throws calls the render off and comes out of the call it was given to.
// The orbit is drawn on a thread of its own, and the calls come from
// there, one after another.
using RenderProgress = std::function<void(std::int64_t stepsDone, std::int64_t steps)>;

} // namespace render
