#include "request.h"

#include "canvas/windowframe.h"

#include "orbit/standardview.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr int frameWidth = canvas::windowFrame.width;
constexpr int frameHeight = canvas::windowFrame.height;

int scaled(int pixels, double scale)
{
    return std::max(1, int(std::floor(pixels * scale)));
}

} // namespace

orbit::ViewFields viewOf(const RenderRequest& request)
{
    orbit::ViewFields view = orbit::standardView;
    view.theta = request.theta;
    view.phi = request.phi;
    view.rho = request.rho;
    return view;
}

QSize frameSize(double scale)
{
    return {scaled(frameWidth, scale), scaled(frameHeight, scale)};
}

QSize pictureSize(const RenderRequest& request)
{
    const QSize one = request.size.isEmpty() ? frameSize(request.scale) : request.size;
    return sideBySide(request.stereo.layout) ? QSize(2 * one.width(), one.height()) : one;
}

} // namespace render
