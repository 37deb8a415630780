#include "motionblur.h"

namespace animate {

void coverWith(picture::Image& covered, const picture::Image& sub, picture::Rgb background)
{
    for (int y = 0; y < covered.height(); ++y) {
        auto* into = reinterpret_cast<picture::Rgb*>(covered.scanLine(y));
        const auto* from = reinterpret_cast<const picture::Rgb*>(sub.constScanLine(y));
        for (int x = 0; x < covered.width(); ++x)
            if (into[x] == background)
                into[x] = from[x];
    }
}

void coverWith(QImage& covered, const QImage& sub, const render::RenderRequest& request)
{
    const picture::Format format =
        covered.format() == QImage::Format_ARGB32 ? picture::Format::ARGB32 : picture::Format::RGB32;
    picture::Image into = picture::Image::over(covered.bits(), {covered.width(), covered.height()},
                                               covered.bytesPerLine(), format);
    const picture::Image from = picture::Image::over(const_cast<std::uint8_t*>(sub.constBits()),
                                                     {sub.width(), sub.height()}, sub.bytesPerLine(), format);
    const QRgb background = request.background.alpha() < 255 ? 0u : request.background.rgba();
    coverWith(into, from, picture::Rgb(background));
}

} // namespace animate
