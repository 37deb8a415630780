/*
 * Derives from a request what drawing needs first: its view, and its size in pixels from the
 * window's frame, the scale and the stereo layout.
 */
#include "request.h"

#include "canvas/windowframe.h"

#include "orbit/standardview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace render {

namespace {

constexpr int frameWidth = canvas::windowFrame.width;
constexpr int frameHeight = canvas::windowFrame.height;

int scaled(int pixels, double scale)
{
    // Rounded down, but never to nothing: 1520 pixels at a scale of 0.0005 are 0.76, and give 1.
    return std::max(1, int(std::floor(pixels * scale)));
}

} // namespace

std::string Background::name() const
{
    const picture::Rgb colour = rgba();
    // Exactly enough for the hash, six digits and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", picture::red(colour), picture::green(colour),
                  picture::blue(colour));
    return text;
}

orbit::ViewFields viewOf(const RenderRequest& request)
{
    orbit::ViewFields view = orbit::standardView;
    view.theta = request.theta;
    view.phi = request.phi;
    view.rho = request.rho;
    return view;
}

picture::Size frameSize(double scale)
{
    return {scaled(frameWidth, scale), scaled(frameHeight, scale)};
}

picture::Size pictureSize(const RenderRequest& request)
{
    // A size of the request's own is one eye's size, doubled below like the frame's.
    const picture::Size one = request.size.isEmpty() ? frameSize(request.scale) : request.size;
    return sideBySide(request.stereo.layout) ? picture::Size(2 * one.width(), one.height()) : one;
}

} // namespace render
