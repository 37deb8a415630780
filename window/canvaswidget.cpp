#include "canvaswidget.h"

#include "canvas/colours.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace window {

canvaswidget::canvaswidget(QSize twipsExtent, QColor foreground, QWidget* parent)
    : QWidget(parent), extent(twipsExtent), ratio(devicePixelRatioF()),
      picture(imagesize(ratio), QPoint(0, 0), foreground, parent ? parent->font() : font(), ratio)
{
    // Every pixel comes from the image: no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize canvaswidget::imagesize(double pixelRatio) const
{
    const auto pixels = [pixelRatio](int twips) {
        return int(std::floor(twips * pixelRatio / canvas::CanvasImage::twipsPerPixel)) + 2;
    };
    return {pixels(extent.width()), pixels(extent.height())};
}

void canvaswidget::setpixelratio(double newratio)
{
    if (newratio == ratio || !(newratio > 0))
        return;
    ratio = newratio;
    // In place: a run in progress keeps drawing on the same canvas.
    picture = picture.rescaled(imagesize(ratio), ratio);
    update();
}

// The image's pixels behind a logical rectangle of the widget.
static QRectF devicerect(const QRect& logical, double ratio)
{
    return {logical.x() * ratio, logical.y() * ratio, logical.width() * ratio, logical.height() * ratio};
}

void canvaswidget::present()
{
    const QRegion dirty = picture.takeDirty();
    if (dirty.isEmpty())
        return;
    if (ratio == 1) {
        update(dirty);
        return;
    }
    QRegion logical;
    for (const QRect& r : dirty)
        logical += QRectF(r.x() / ratio, r.y() / ratio, r.width() / ratio, r.height() / ratio).toAlignedRect();
    update(logical);
}

void canvaswidget::clearsurface()
{
    picture.clearSurface();
    present();
}

void canvaswidget::paintEvent(QPaintEvent* event)
{
    setpixelratio(devicePixelRatioF());
    QPainter painter(this);
    if (!painter.isActive()) {
        if (!paintfailed && onpaintfailure)
            onpaintfailure(QStringLiteral("Run-time error: the window cannot be drawn on (no memory for its image)"));
        paintfailed = true;
        return;
    }
    const QImage& image = picture.image();
    // In the screen's own pixels, one of the image to one of the screen:
    // at a ratio such as 1.75 a logical rectangle's edges fall inside
    // device pixels, and drawn through the logical rectangle the picture
    // would be resampled and its last row left out.
    painter.setTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
    QRegion devicepixels;
    for (const QRect& r : event->region())
        devicepixels += devicerect(r, ratio).toAlignedRect();
    for (const QRect& r : devicepixels)
        painter.drawImage(r.topLeft(), image, r);
    // Beyond the image, should the window ever outgrow it.
    for (const QRect& r : devicepixels.subtracted(image.rect()))
        painter.fillRect(r, canvas::backgroundColour);
}

} // namespace window
